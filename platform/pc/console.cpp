// DOS console output as tallix writes it: teletype into the text page at the BIOS cursor, then
// on to the front end.
#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/pc/machine.h"

namespace pc {

namespace {

void scroll_up() {
  for (int row = 1; row < kTextRows; ++row) {
    for (int column = 0; column < kTextColumns; ++column) {
      pokew(kVideoSegment, video_offset(column, row - 1),
            peekw(kVideoSegment, video_offset(column, row)));
    }
  }
  for (int column = 0; column < kTextColumns; ++column) {
    pokew(kVideoSegment, video_offset(column, kTextRows - 1), 0x0720);
  }
}

struct Cursor {
  int column, row;
};

void next_line(Cursor& cursor) {
  cursor.column = 0;
  if (++cursor.row < kTextRows) return;
  cursor.row = kTextRows - 1;
  scroll_up();
}

// A line feed also returns the carriage: DOS's text-mode standard output sends CR LF for it, and
// a Linux terminal's driver does the same with the byte it is handed.
void teletype(Cursor& cursor, char byte) {
  switch (byte) {
    case '\r':
      cursor.column = 0;
      break;
    case '\n':
      next_line(cursor);
      break;
    case '\b':
      if (cursor.column > 0) --cursor.column;
      break;
    case '\a':
      break;
    default:
      pokeb(kVideoSegment, video_offset(cursor.column, cursor.row), static_cast<uint8_t>(byte));
      if (++cursor.column == kTextColumns) next_line(cursor);
      break;
  }
}

}  // namespace

void tty_write(const char* text, size_t length) {
  const uint16_t position = peekw(kBiosSegment, kBdaCursorPos);
  Cursor cursor{low(position) % kTextColumns, high(position) % kTextRows};
  for (size_t i = 0; i < length; ++i) teletype(cursor, text[i]);
  pokew(kBiosSegment, kBdaCursorPos,
        make_word(static_cast<uint8_t>(cursor.row), static_cast<uint8_t>(cursor.column)));
  if (FrontEnd* front = front_end()) front->console_output(text, length);
}

int con_printf(const char* format, ...) {
  char small[256];
  va_list args;
  va_start(args, format);
  const int length = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  if (length < 0) return length;
  if (static_cast<size_t>(length) < sizeof small) {
    tty_write(small, static_cast<size_t>(length));
    return length;
  }
  std::string large(static_cast<size_t>(length) + 1, '\0');
  va_start(args, format);
  std::vsnprintf(large.data(), large.size(), format, args);
  va_end(args);
  tty_write(large.data(), static_cast<size_t>(length));
  return length;
}

}  // namespace pc
