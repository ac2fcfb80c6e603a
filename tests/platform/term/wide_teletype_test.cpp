#include "platform/term/wide_teletype.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/term/cp437.h"

namespace tty {
namespace {

std::string page_row(const pc::TextPage& page, int row) {
  std::string text;
  for (int column = 0; column < pc::kTextColumns; ++column) {
    text += static_cast<char>(page[static_cast<size_t>(row * pc::kTextColumns + column) * 2]);
  }
  return text;
}

std::string around_row(const ScreenCopy& around, int row, int from, int count) {
  std::string text;
  for (int column = from; column < from + count; ++column) text += around.at(column, row).text;
  return text;
}

struct Case {
  const char* name;
  int width, height, page_top, row, column;
  std::string text;
  int page_row;                   // the page row to look at
  std::string page_text;          // its first characters
  int around_at_row;              // the terminal row to look at beyond column 80
  std::string around_text;        // its columns 80 on
  int cursor_row, cursor_column;  // the terminal's cursor after the text
};

// Every page cell starts as '.', every cell around it as ':'.
TEST(WideTeletype, TextRunsOnAsTheTerminalShowsIt) {
  const Case cases[] = {
      {"past column 80 on the same row", 120, 40, 6, 30, 70, "abcdefghijklmn", 24,
       "......................................................................abcdefghij", 30,
       "klmn::", 30, 84},
      {"wrapping at the terminal's edge, below the page", 120, 40, 6, 30, 115, "abcdefgh", 24,
       "..........", 30, "", 31, 3},
      {"a new line below the page", 120, 40, 6, 30, 10, "ab\ncd", 24, "..........ab..", 31, "", 31,
       2},
      {"scrolling at the terminal's last row, page and all", 80, 25, 0, 24, 78, "abcd", 23,
       "..............................................................................ab", 24, "",
       24, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pc::TextPage page = pc::filled_text_page('.', 0x07);
    ScreenCopy around;
    around.resize(c.width, c.height);
    for (ScreenCell& cell : around.cells) cell.text = ":";
    TerminalCursor cursor{c.width, c.height, c.page_top, c.row, c.column, false};
    wide_teletype(c.text.data(), c.text.size(), cp437_glyphs(), &cursor, &page, &around);
    EXPECT_EQ(page_row(page, c.page_row).substr(0, c.page_text.size()), c.page_text);
    EXPECT_EQ(around_row(around, c.around_at_row, 80, static_cast<int>(c.around_text.size())),
              c.around_text);
    EXPECT_EQ(cursor.row, c.cursor_row);
    EXPECT_EQ(cursor.column, c.cursor_column);
  }
}

// The cells each character lands on, where it wraps below the page.
TEST(WideTeletype, AWrapBelowThePageLeavesThePageAlone) {
  pc::TextPage page = pc::filled_text_page('.', 0x07);
  const pc::TextPage untouched = page;
  ScreenCopy around;
  around.resize(120, 40);
  TerminalCursor cursor{120, 40, 6, 30, 118, false};
  wide_teletype("xyz", 3, cp437_glyphs(), &cursor, &page, &around);
  EXPECT_EQ(page, untouched);
  EXPECT_EQ(around.at(118, 30).text, "x");
  EXPECT_EQ(around.at(119, 30).text, "y");
  EXPECT_EQ(around.at(0, 31).text, "z");
  const pc::CursorState at = page_cursor(cursor);
  EXPECT_EQ(at.row, 24);  // the BIOS cursor stays on the page
  EXPECT_EQ(at.column, 1);
}

}  // namespace
}  // namespace tty
