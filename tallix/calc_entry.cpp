// The calculator's number entry: one line editor per number, the four display modes and the text
// of a value in each of them.
#include "tallix/calc_entry.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tallix/calc_face.h"
#include "tallix/colours.h"
#include "tallix/keys.h"
#include "tallix/screen.h"

namespace {

constexpr int CLEARED_ENTRY_CHARS = 30;
constexpr double TWO_TO_63 = 9223372036854775808.0;

// The count of characters that edit_entry has placed: the next accepted one goes at this index.
int16_t entry_length = 0;
// Set by S and s: the entry holds the function's result, which the next stored character replaces
// with a new number. entry_length is left as it was, so that Backspace and e still act on it.
bool result_in_entry = false;
// Set while the entry shows "Overflow" for a value that Space or S and s put there: the text cannot
// say the value, so it is kept here until the entry is edited (a Bin entry of FFFFFFFFh, stepped on
// to Dec, shows 4294967295.0000 again instead of the 0 that the word "Overflow" reads as).
bool overflow_in_entry = false;
double value_behind_overflow = 0;

constexpr char OVERFLOW_TEXT[] = "Overflow";

const int16_t entry_limits[4] = {24, 8, 26, 26};

int16_t text_length(const char* text) {
  return static_cast<int16_t>(std::strlen(text));
}

// Blanks the display field, then writes the text so that its last character is in column 76.
void show_in_field(const char* text) {
  put_repeat(display_field.column, display_field.row, display_field.width, ' ', attr_status);
  int16_t length = text_length(text);
  if (length > 0) {
    put_text(static_cast<int16_t>(display_field.column + display_field.width - length),
             display_field.row, text, attr_status);
  }
}

// Whether the key is a character that an entry takes in the current mode (A-F as 01h-06h): a
// digit or the point whose cap the mode lights, so that a lit cap and a taken key go together.
bool accepted_in_mode(uint16_t key) {
  const bool entry_character =
      (key >= '0' && key <= '9') || key == '.' || (key >= 0x01 && key <= 0x06);
  return entry_character && key_lit(key);
}

// Stores one accepted character; at the mode's limit it replaces the last one. After S or s the
// count may lie beyond a shorter result's end: a character stored there would stand behind the
// text's NUL, unseen and never read, so it goes at the end of the text instead.
void store_character(char* entry_text, uint16_t key) {
  if (display_mode == MODE_HEX && key <= 0x06) key = static_cast<uint16_t>(key - 0x01 + 'A');
  const int16_t length = text_length(entry_text);
  const int16_t at = result_in_entry ? 0 : entry_length < length ? entry_length : length;
  if (display_mode == MODE_HEX && at == 0 && key == '0') {
    show_in_field(entry_text);
    return;
  }
  result_in_entry = false;
  overflow_in_entry = false;
  entry_length = at;
  if (entry_length >= entry_limits[display_mode]) entry_length = entry_limits[display_mode] - 1;
  entry_text[entry_length++] = static_cast<char>(key);
  entry_text[entry_length] = '\0';
  show_in_field(entry_text);
}

void erase_last(char* entry_text) {
  if (entry_length <= 0) return;
  result_in_entry = false;
  overflow_in_entry = false;
  entry_text[--entry_length] = '\0';
  show_in_field(entry_text);
}

void clear_entry(char* entry_text) {
  if (entry_length <= 0) return;
  result_in_entry = false;
  overflow_in_entry = false;
  std::memset(entry_text, 0, 27);
  entry_length = 0;
  show_in_field(entry_text);
}

// The shown text of a value becomes the entry; "Overflow" keeps the value behind it.
void take_shown_value(char* entry_text, double value) {
  char shown[DISPLAY_TEXT_SIZE];
  display_value(value, shown);
  std::strcpy(entry_text, shown);
  overflow_in_entry = std::strcmp(shown, OVERFLOW_TEXT) == 0;
  value_behind_overflow = value;
}

// Space: the entry is converted into the next mode and stays the entry. In Dec the next digit
// replaces the decimal point, so typing goes on with the whole-number part; a text too long to
// continue, or "Overflow", is started afresh by the next digit.
void change_mode(char* entry_text) {
  double value = entry_value(entry_text);
  step_display_mode();
  show_mode_label();
  take_shown_value(entry_text, value);
  result_in_entry = false;
  entry_length = text_length(entry_text);
  if (overflow_in_entry) {
    entry_length = 0;
  } else if (display_mode == MODE_DEC) {
    entry_length = entry_length > 22 ? 0 : static_cast<int16_t>(entry_length - 5);
    if (entry_length < 0) entry_length = 0;
  } else if (entry_length > 8) {
    entry_length = 0;
  }
}

// S and s: the result replaces the entry text and is shown; the next digit starts a new number,
// as on a pocket calculator after a function key. entry_length keeps the value it had before the
// key, so Backspace and e act on it as they would have.
void apply_function(char* entry_text, uint16_t key) {
  double value = entry_value(entry_text);
  value = key == 'S' ? value * value : std::sqrt(value);
  take_shown_value(entry_text, value);
  result_in_entry = true;
}

// The keys that end an entry wherever it stands: the operators and the commands that act anywhere.
bool ends_entry(uint16_t key) {
  return is_operator_key(key) || key == KEY_ESC || key == 'c' || key == 'q';
}

bool is_command_after_result(uint16_t key) {
  return key == KEY_ENTER || key == KEY_SPACE || key == 'C' || ends_entry(key);
}

// The next key that has a character code; function and cursor keys are dropped.
uint16_t read_character_key() {
  for (;;) {
    uint16_t key = read_key();
    if (key != 0 && key <= 0xFF) return key;
  }
}

// Reads a whole number in the given base from the text's leading digits, wrapping modulo 2^32.
uint32_t scan_unsigned(const char* text, uint32_t base) {
  while (*text == ' ' || (*text >= '\t' && *text <= '\r')) ++text;
  bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  uint32_t value = 0;
  for (;; ++text) {
    char c = *text;
    uint32_t digit = c >= '0' && c <= '9'   ? static_cast<uint32_t>(c - '0')
                     : c >= 'A' && c <= 'F' ? static_cast<uint32_t>(c - 'A' + 10)
                     : c >= 'a' && c <= 'f' ? static_cast<uint32_t>(c - 'a' + 10)
                                            : base;
    if (digit >= base) break;
    value = value * base + digit;
  }
  return negative ? 0u - value : value;
}

uint32_t scan_binary(const char* text) {
  uint32_t value = 0;
  int16_t length = text_length(text);
  for (int16_t position = 0; position < length && position < 32; ++position) {
    if (text[length - 1 - position] == '1') value |= 1u << position;
  }
  return value;
}

// All 32 bits, highest first, without leading zeros: 0 gives the empty text. A value with a bit
// above 25 set is longer than the field and so shows as "Overflow".
void format_binary(uint32_t value, char* text) {
  int16_t length = 0;
  for (int bit = 31; bit >= 0; --bit) {
    bool set = (value >> bit) & 1u;
    if (set || length > 0) text[length++] = set ? '1' : '0';
  }
  text[length] = '\0';
}

// "%1.4f" of x, or "Overflow" when that would not fit the field: measured before it is formed.
// A zero has no sign: only a negative value shows a minus, and -0.0 (as 0 times -5 gives) is none.
void format_decimal(double x, char* text) {
  if (x == 0) x = 0.0;
  int length = std::snprintf(nullptr, 0, "%1.4f", x);
  if (length < 0 || length > DISPLAY_TEXT_LIMIT) {
    std::strcpy(text, OVERFLOW_TEXT);
    return;
  }
  std::snprintf(text, DISPLAY_TEXT_SIZE, "%1.4f", x);
}

}  // namespace

uint32_t display_integer(double x) {
  if (!(std::fabs(x) < TWO_TO_63)) return 0;  // also keeps the conversion below in range
  const double whole = std::trunc(x);
  const uint32_t low = static_cast<uint32_t>(static_cast<uint64_t>(std::fabs(whole)));
  return whole < 0 ? 0u - low : low;
}

void display_value(double x, char* text) {
  uint32_t whole = display_integer(x);
  switch (display_mode) {
    case MODE_DEC:
      format_decimal(x, text);
      break;
    case MODE_HEX:
      std::snprintf(text, DISPLAY_TEXT_SIZE, "%lX", static_cast<unsigned long>(whole));
      break;
    case MODE_OCT:
      std::snprintf(text, DISPLAY_TEXT_SIZE, "%lo", static_cast<unsigned long>(whole));
      break;
    default:
      format_binary(whole, text);
      break;
  }
  if (text_length(text) > DISPLAY_TEXT_LIMIT) std::strcpy(text, OVERFLOW_TEXT);
  show_in_field(text);
}

double parse_entry(const char* text) {
  switch (display_mode) {
    case MODE_DEC:
      return std::strtod(text, nullptr);
    case MODE_HEX:
      return scan_unsigned(text, 16);
    case MODE_OCT:
      return scan_unsigned(text, 8);
    default:
      return scan_binary(text);
  }
}

bool is_operator_key(uint16_t key) {
  return key != 0 && key <= 0xFF && std::strchr(OPERATOR_KEYS, key) != nullptr;
}

void reset_entry_state() {
  entry_length = 0;
  result_in_entry = false;
  overflow_in_entry = false;
  value_behind_overflow = 0;
}

double entry_value(const char* entry_text) {
  return overflow_in_entry ? value_behind_overflow : parse_entry(entry_text);
}

uint16_t edit_entry(char* entry_text, int16_t second_number) {
  std::memset(entry_text, 0, CLEARED_ENTRY_CHARS);
  reset_entry_state();
  show_mode_label();
  for (;;) {
    uint16_t key = read_character_key();
    if (key >= 'A' && key <= 'F') key = static_cast<uint16_t>(key - 'A' + 0x01);
    flash_key(key);
    if (accepted_in_mode(key)) {
      store_character(entry_text, key);
    } else if (key == KEY_BACKSPACE) {
      erase_last(entry_text);
    } else if (key == 'e') {
      clear_entry(entry_text);
    } else if (key == KEY_SPACE) {
      change_mode(entry_text);
    } else if (key == 'S' || key == 's') {
      apply_function(entry_text, key);
    } else if (key == KEY_ENTER) {
      if (second_number != 0) return 0;
    } else if (ends_entry(key)) {
      return key;
    }
  }
}

uint16_t next_command() {
  uint16_t key = read_character_key();
  if (is_command_after_result(key)) return key;
  push_key(1, static_cast<uint8_t>(key), 0);
  return 0;
}
