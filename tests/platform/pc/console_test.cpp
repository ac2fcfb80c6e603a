// DOS console output: teletype into the page at the BIOS cursor, and on to the front end.
#include <gtest/gtest.h>

#include <string>

#include "platform/headless/headless.h"
#include "platform/pc/pc.h"

namespace pc {
namespace {

// The word at the BIOS cursor position holds the row in its high byte and the column in its low
// byte, so row 2, column 8 reads as 0208h.
uint16_t cursor() {
  return peekw(kBiosSegment, kBdaCursorPos);
}
void set_cursor(int column, int row) {
  pokew(kBiosSegment, kBdaCursorPos, make_word(row, column));
}

TEST(Console, WritesAtTheCursorKeepingAttributes) {
  Headless h;
  h.fill_page(' ', 0x1E);
  set_cursor(3, 2);
  // Five characters from column 3 leave the cursor at column 8.
  EXPECT_EQ(con_printf("%s=%d", "ab", 42), 5);
  EXPECT_EQ(h.row_text(2, 3, 5), "ab=42");
  EXPECT_EQ(h.attr_at(3, 2), 0x1E);
  EXPECT_EQ(cursor(), make_word(2, 8));
  EXPECT_EQ(h.console(), "ab=42");
}

TEST(Console, ControlCodesMoveTheCursor) {
  Headless h;
  set_cursor(5, 0);
  // The letters abc land in columns 5 to 7, the backspace returns to 7 and X replaces the c. Y
  // goes to column 0 after the carriage return. The line feed also goes to column 0, since Z
  // starts row 1, and the bell moves nothing.
  tty_write("abc\bX\rY\nZ\a", 10);
  EXPECT_EQ(h.row_text(0, 0, 8), "Y    abX");
  EXPECT_EQ(h.row_text(1, 0, 2), "Z ");
  EXPECT_EQ(cursor(), make_word(1, 1));
  EXPECT_EQ(h.console(), std::string("abc\bX\rY\nZ\a"));
}

TEST(Console, WrapsAtTheRowEndAndScrollsAtTheBottom) {
  Headless h;
  h.write_text(0, 0, "top", 0x07);
  h.write_text(0, 1, "second", 0x07);
  set_cursor(78, 24);
  // Two characters fill columns 78 and 79 of the last row; z then needs a new row, so the page
  // scrolls by one and "top" is lost.
  tty_write("xyz", 3);
  EXPECT_EQ(h.row_text(0, 0, 6), "second");
  EXPECT_EQ(h.row_text(23, 78, 2), "xy");
  EXPECT_EQ(h.row_text(24, 0, 2), "z ");
  EXPECT_EQ(cursor(), make_word(24, 1));
  tty_write("\n", 1);
  EXPECT_EQ(h.row_text(22, 78, 2), "xy");
  EXPECT_EQ(cursor(), make_word(24, 0));
}

TEST(Console, FormatsTextOfAnyLength) {
  Headless h;
  const std::string long_text(1000, 'q');
  EXPECT_EQ(con_printf("<%s>", long_text.c_str()), 1002);
  EXPECT_EQ(h.console(), "<" + long_text + ">");
}

}  // namespace
}  // namespace pc
