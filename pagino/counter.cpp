// The progress counter: every printed line's number, gathered and paced for the console.
#include "pagino/counter.h"

#include <cstdio>
#include <cstring>

#include "pagino/pagino.h"
#include "platform/dos/dos_console.h"

namespace {

// Every printed line's number is written, as "\r%5u" writes it. Lines come far faster than a
// console can show them, and a write each would cost more than the line: so the counter's text
// gathers here and goes out in one write at the console's pace (dos_console_due), when it fills
// the buffer, before anything else goes to the error stream (the pause
// question, a message) and when a file is done. The first number goes out at once. The clock is
// asked only every COUNTER_CHECK_LINES lines, since a clock read per line would cost more than
// the line.
constexpr int COUNTER_CHECK_LINES = 256;
constexpr size_t COUNTER_TEXT_MAX = 24;  // "\r" and the digits of any long long

constexpr size_t COUNTER_CAPACITY = 64 * 1024;
// A short number's text is copied as one block of COPY_SIZE bytes whatever its length: the
// buffer holds the capacity and one number's whole text beyond it.
constexpr size_t COPY_SIZE = 8;
char counter_text[COUNTER_CAPACITY + COUNTER_TEXT_MAX];
size_t counter_length = 0;
dos_console_pace counter_pace;  // last_ms: the last timed write
int counter_lines_to_check = 0;

// The text of the last number added, kept so that the next one, most often one more, is made by
// counting its last digit up instead of by a format.
char number_text[COUNTER_TEXT_MAX];
size_t number_length = 0;
long long number_value = -1;

void send_counter() {
  if (counter_length == 0) return;
  std::fwrite(counter_text, 1, counter_length, stderr);
  counter_length = 0;
  counter_pace.started = true;
  counter_shown = 1;
}

void make_number_text(long long value) {
  const int written = std::snprintf(number_text, sizeof number_text, "\r%5llu",
                                    static_cast<unsigned long long>(value));
  number_length = written > 0 ? static_cast<size_t>(written) : 0;
  number_value = value;
}

// One more, carried through the 9s; a 9 before a space, or a number that gains a digit
// ("\r99999" to "\r100000"), is made anew.
__attribute__((noinline)) void carry_number() {
  for (size_t i = number_length - 1; i >= 1; --i) {
    char& digit = number_text[i];
    if (digit == ' ') break;
    if (digit != '9') {
      ++digit;
      ++number_value;
      return;
    }
    digit = '0';
  }
  make_number_text(number_value + 1);
}

inline void next_number() {
  char& last = number_text[number_length - 1];
  if (last == '9') {
    carry_number();
    return;
  }
  ++last;
  ++number_value;
}

inline void append_number_text() {
  if (counter_length > COUNTER_CAPACITY) send_counter();
  char* to = counter_text + counter_length;
  if (number_length <= COPY_SIZE) {
    std::memcpy(to, number_text, COPY_SIZE);
  } else {
    std::memcpy(to, number_text, number_length);
  }
  counter_length += number_length;
}

// The text of a number of at most COPY_SIZE bytes is kept in a word while a run of numbers that
// differ only in their last digit is written: a digit stored as a byte and the text read back as
// a word would stall each number on the store.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the text's last byte is the word's top");

// Writes numbers while the last two digits can count up; the count left.
long long add_short_numbers(long long count) {
  uint64_t word = 0;
  std::memcpy(&word, number_text, COPY_SIZE);
  const unsigned shift = 8 * static_cast<unsigned>(number_length - 1);
  const uint64_t one = uint64_t{1} << shift;
  size_t length = counter_length;
  long long value = number_value;
  for (;;) {
    if (length > COUNTER_CAPACITY) {
      counter_length = length;
      send_counter();
      length = 0;
    }
    std::memcpy(counter_text + length, &word, COPY_SIZE);
    length += number_length;
    if (--count == 0) break;
    ++value;
    if (((word >> shift) & 0xFF) != '9') {
      word += one;
      continue;
    }
    // A 9 carried into the tens' digit when it is a digit below 9: the last digit back to 0.
    const unsigned tens = static_cast<unsigned>(word >> (shift - 8)) & 0xFF;
    if (tens < '0' || tens > '8') {
      --value;
      break;
    }
    word = word - 9 * one + (one >> 8);
  }
  counter_length = length;
  number_value = value;
  std::memcpy(number_text, &word, COPY_SIZE);
  return count;
}

// The counter's text of count numbers from first on, one after another.
void add_numbers(long long first, long long count) {
  if (count <= 0) return;
  if (first == number_value + 1 && number_value >= 0) {
    next_number();
  } else if (first != number_value) {
    make_number_text(first);
  }
  for (;;) {
    if (number_length <= COPY_SIZE) {
      count = add_short_numbers(count);
    } else {
      append_number_text();
      --count;
    }
    if (count == 0) return;
    next_number();
  }
}

// The first number, or a look at the clock: once in many lines.
__attribute__((noinline)) void check_counter() {
  counter_lines_to_check = COUNTER_CHECK_LINES;
  const uint64_t now = counter_clock();
  if (dos_console_due(counter_pace, now)) {
    send_counter();
    counter_pace.last_ms = now;
  }
}

}  // namespace

uint64_t (*counter_clock)() = dos_console_ms;

void reset_counter() {
  counter_length = 0;
  counter_pace = {};
  counter_lines_to_check = 0;
  number_length = 0;
  number_value = -1;
}

void count_lines(long long first, long long count) {
  if (count <= 0) return;
  add_numbers(first, count);
  counter_lines_to_check =
      count >= counter_lines_to_check ? 0 : counter_lines_to_check - static_cast<int>(count);
  if (counter_lines_to_check == 0 || !counter_pace.started) check_counter();
}

long long lines_before_the_clock() {
  return counter_pace.started ? counter_lines_to_check - 1 : 0;
}

void send_counter_text() {
  send_counter();
}

void start_message_line() {
  send_counter();
  if (counter_shown) std::fputc('\n', stderr);
  counter_shown = 0;
}
