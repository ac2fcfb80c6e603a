// The calculator: chain calculations from left to right, without precedence, until Esc or q.
#include "tallix/calc_engine.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include "platform/dos/dos_file.h"
#include "platform/dos/dos_replace.h"
#include "platform/pc/pc.h"
#include "tallix/calc_entry.h"
#include "tallix/calc_face.h"
#include "tallix/colours.h"
#include "tallix/keys.h"
#include "tallix/screen.h"
#include "tallix/tallix.h"

double accumulator = 0;
double operand = 0;

namespace {

constexpr uint16_t ALL_EXCEPTIONS_MASKED = 0x3F;
constexpr uint16_t RUN_TIME_CONTROL_WORD = 0x1332;
constexpr uint8_t NUM_LOCK_BIT = pc::kNumLock;  // of the keyboard flag byte
constexpr char PASTE_FILE[] = "paste.cal";
constexpr size_t PASTE_TEMP_SIZE = 16;  // the temporary file's name in the current folder

// The one buffer in which every number is typed.
char entry_text[ENTRY_TEXT_SIZE];
char display_text[DISPLAY_TEXT_SIZE];

uint32_t shifted_left(uint32_t value, uint32_t count) {
  return count >= 32 ? 0 : value << count;
}
uint32_t shifted_right(uint32_t value, uint32_t count) {
  return count >= 32 ? 0 : value >> count;
}

void show_operator(uint8_t key) {
  put_repeat(operator_cell.column, operator_cell.row, 1, key, attr_status);
}

void clear_operator_cell() {
  show_operator(' ');
}

// Space after a result: the mode steps (backward with Shift), and outside Dec the accumulator
// becomes the whole 32-bit number that the new mode shows.
void change_mode_of_result() {
  step_display_mode();
  if (display_mode != MODE_DEC) accumulator = display_integer(accumulator);
  show_mode_label();
}

// A new calculation: 0 is shown, and the first number is read into the accumulator. Returns the
// key that ended the first number.
uint8_t begin_calculation() {
  operand = 0;
  display_value(0, display_text);
  clear_operator_cell();
  uint8_t pending = static_cast<uint8_t>(edit_entry(entry_text, 0));
  accumulator = entry_value(entry_text);
  return pending;
}

// Applies the pending key to the accumulator and shows the result.
void apply_pending(uint8_t pending) {
  if (pending == KEY_SPACE) {
    change_mode_of_result();
  } else if (pending == 'p') {
    write_paste(accumulator);
    return;
  } else {
    accumulator = apply_operator(pending, accumulator, operand);
  }
  display_value(accumulator, display_text);
}

bool leaves(uint8_t key) {
  return key == KEY_ESC || key == 'q';
}
bool ends_calculation(uint8_t key) {
  return leaves(key) || key == 'C' || key == 'c';
}

// The loop: each pass applies one pending key and finds the next one. Returns the key that left.
uint8_t run_calculations() {
  uint8_t pending = begin_calculation();
  for (;;) {
    if (ends_calculation(pending)) {
      if (leaves(pending)) return pending;
      pending = begin_calculation();
      continue;
    }
    show_operator(pending);
    uint8_t following = 0;
    if (pending != KEY_SPACE) {
      following = static_cast<uint8_t>(edit_entry(entry_text, 1));
      operand = entry_value(entry_text);
    }
    apply_pending(pending);
    operand = 0;
    clear_operator_cell();
    if (following != 0) {
      pending = following;
      continue;
    }
    pending = static_cast<uint8_t>(next_command());
    if (pending == 0 || pending == KEY_ENTER) pending = begin_calculation();
  }
}

}  // namespace

void reset_engine_state() {
  accumulator = 0;
  operand = 0;
  std::memset(entry_text, 0, sizeof entry_text);
  std::memset(display_text, 0, sizeof display_text);
}

double apply_operator(uint8_t key, double a, double b) {
  switch (key) {
    case '+':
      return b + a;
    case '-':
      return a - b;
    case '*':
      return b * a;
    case '/':
      if (b == 0) {
        beep();
        b = 1;
      }
      return a / b;
    case '&':
      return display_integer(a) & display_integer(b);
    case '|':
      return display_integer(a) | display_integer(b);
    case 'x':
      return display_integer(a) ^ display_integer(b);
    case '<':
      return shifted_left(display_integer(a), display_integer(b) & 0xFF);
    case '>':
      return shifted_right(display_integer(a), display_integer(b) & 0xFF);
    case 'n':
      return std::pow(a, b);
    default:
      return a;
  }
}

// Whether a failure to make or rename a file in the current folder says that the folder itself
// may not be changed, where paste.cal in it may still be written.
bool folder_refused(int error) {
  return error == EACCES || error == EPERM;
}

// paste.cal written in place, emptied and written, as DOS writes a file it opens for writing: a
// write that fails then loses the old line, so this is only for a folder that takes no new file.
void write_paste_in_place(const char* text) {
  dos_file* file = dos_open_in_place(PASTE_FILE);
  if (file == nullptr) return;
  dos_fprintf(file, "%s\n", text);
  dos_fclose(file);
}

// The new line is written under a name of its own and then renamed over paste.cal: a write that
// fails leaves the old file whole, and a link named paste.cal is replaced, not written through.
// A read-only paste.cal stays as it is, as DOS would not have replaced it either. In a folder
// where nothing may be made or renamed, a paste.cal that is a file of its own is written in
// place (a link there is left alone).
void write_paste(double value) {
  char text[DISPLAY_TEXT_SIZE];
  display_value(value, text);
  if (dos_is_read_only(PASTE_FILE)) return;
  char temporary[PASTE_TEMP_SIZE];
  dos_file* file = dos_create_temp("", temporary, sizeof temporary);
  if (file == nullptr) {
    if (folder_refused(errno)) write_paste_in_place(text);
    return;
  }
  const bool written = dos_fprintf(file, "%s\n", text) >= 0 && dos_commit(file) == 0;
  const bool closed = dos_fclose(file) == 0;
  if (written && closed && dos_rename(temporary, PASTE_FILE) == 0) return;
  const bool rename_refused = written && closed && folder_refused(errno);
  dos_delete(temporary);
  if (rename_refused) write_paste_in_place(text);
}

int16_t run_calculator() {
  accumulator = 0;
  operand = 0;
  saved_screen saved = save_screen();
  pc::set_control87(static_cast<uint16_t>(pc::control87() | ALL_EXCEPTIONS_MASKED));
  int16_t num_lock_was_on = shift_flags_test(NUM_LOCK_BIT);
  if (num_lock_was_on == 0) set_num_lock(1);
  draw_face();
  show_mode_label();
  light_all_keys();
  uint8_t last = run_calculations();
  pc::set_control87(RUN_TIME_CONTROL_WORD);
  restore_screen(saved);
  set_num_lock(num_lock_was_on);
  return last == KEY_ESC ? 1 : 0;
}
