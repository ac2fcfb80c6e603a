// The whole screen read back from a pane larger than the page, and drawn again around the page.
#include "platform/term/screen_copy.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "platform/term/attributes.h"
#include "platform/term/screen_seed.h"

namespace tty {
namespace {

// The look a terminal shows after these sequences.
CellLook look_after(const std::string& sequences) {
  CellLook look;
  read_capture(sequences + "x", [&](const CapturedChar& c) { look = *c.look; });
  return look;
}

ScreenCell cell_of(const std::string& text, const std::string& sgr, bool wide) {
  return ScreenCell{text, look_after("\x1b[" + sgr + "m"), wide};
}

TEST(PaneCells, EveryCellKeepsItsTextAndLook) {
  ScreenCopy copy;
  std::string capture;
  for (int row = 0; row < 28; ++row) capture += std::string(100, '.') + "\n";
  capture += std::string(85, '.') + "\x1b[1;38;5;208;48;2;1;2;3mX\x1b[0m\x1b[3;4;91mY" +
             "\xe6\xbc\xa2" + "e\xcc\x81" + "\x1b[0m" + std::string(20, 'z') + "\n";
  capture += "beyond the pane's rows\n";
  parse_pane_cells(capture, 100, 29, &copy);
  ASSERT_EQ(copy.width, 100);
  ASSERT_EQ(copy.height, 29);
  EXPECT_EQ(copy.at(0, 0).text, ".");
  EXPECT_EQ(sgr_parameters(copy.at(0, 0).look), "");
  EXPECT_EQ(copy.at(85, 28).text, "X");
  EXPECT_EQ(sgr_parameters(copy.at(85, 28).look), "1;38;5;208;48;2;1;2;3");
  EXPECT_EQ(sgr_parameters(copy.at(86, 28).look), "3;4;91");
  EXPECT_EQ(copy.at(87, 28).text, "\xe6\xbc\xa2");  // a wide character and its right half
  EXPECT_TRUE(copy.at(87, 28).wide);
  EXPECT_EQ(copy.at(88, 28).text, "");
  EXPECT_EQ(copy.at(89, 28).text, "e\xcc\x81");  // the combining accent stays with its letter
  EXPECT_EQ(copy.at(90, 28).text, "z");
  EXPECT_EQ(copy.at(99, 28).text, "z");  // the rest of the row is cut at the pane's width
}

TEST(PaneCells, BrokenInputStaysInsideTheCopy) {
  ScreenCopy copy;
  parse_pane_cells("\xcc\x81\x1b[38;5m\xe6\xbc\xa2\xe6\xbc\xa2\xe6\xbc\xa2\n\n\n\x1b[", 5, 2,
                   &copy);
  EXPECT_EQ(copy.at(0, 0).text, "\xe6\xbc\xa2");
  EXPECT_EQ(copy.at(4, 0).text, " ");  // the third wide character does not fit
  parse_pane_cells("abc", 0, 0, &copy);
  EXPECT_EQ(copy.width, 0);
}

// Plays the bytes of draw_around_page on a model screen: <row,column> moves, SGR sets the look,
// every other character is written at the cursor.
struct Written {
  std::string text, look;
};
std::map<std::pair<int, int>, Written> play(const std::string& bytes, int width) {
  std::map<std::pair<int, int>, Written> cells;
  int row = -1, column = -1;
  std::string look, sgrs;
  for (size_t i = 0; i < bytes.size();) {
    if (bytes[i] == '<') {
      const size_t end = bytes.find('>', i);
      std::sscanf(bytes.c_str() + i, "<%d,%d>", &row, &column);
      i = end + 1;
    } else if (bytes[i] == '\x1b') {
      // Only what changes is sent: the look is all of them so far, read as a terminal would.
      const size_t end = bytes.find('m', i);
      sgrs += bytes.substr(i, end + 1 - i);
      look = sgr_parameters(look_after(sgrs));
      i = end + 1;
    } else {
      EXPECT_GE(row, 0) << "written without a position";
      EXPECT_LT(column, width) << "written beyond the last column";
      const unsigned char byte = static_cast<unsigned char>(bytes[i]);
      size_t length = byte < 0x80 ? 1 : byte >= 0xE0 ? 3 : 2;
      cells[{row, column}] = Written{bytes.substr(i, length), look};
      column += length == 3 ? 2 : 1;
      i += length;
    }
  }
  return cells;
}

std::string move(int row, int column) {
  return "<" + std::to_string(row) + "," + std::to_string(column) + ">";
}

TEST(DrawAroundPage, DrawsEveryCellOutsideThePageInItsLook) {
  ScreenCopy copy;
  copy.resize(90, 28);
  for (int row = 0; row < 28; ++row) {
    for (int column = 0; column < 90; ++column) copy.at(column, row) = cell_of("#", "31", false);
  }
  copy.at(85, 0) = cell_of(" ", "", false);    // a default blank is left as the screen has it
  copy.at(86, 0) = cell_of(" ", "44", false);  // a coloured one is not
  copy.at(88, 27) = cell_of("\xe6\xbc\xa2", "", true);  // a wide character in the last two columns
  copy.at(89, 27) = cell_of("", "", false);
  copy.at(79, 2) = cell_of("\xe6\xbc\xa2", "", true);  // one that starts inside the page
  const PagePlace place{2, 0, 90, 28};
  const auto cells = play(draw_around_page(copy, place, move), 90);
  for (int row = 0; row < 28; ++row) {
    for (int column = 0; column < 90; ++column) {
      const bool inside = row >= 2 && row < 27 && column < 80;
      const auto found = cells.find({row, column});
      if (inside || (row == 0 && column == 85) || (row == 27 && column == 89)) {
        EXPECT_EQ(found, cells.end()) << row << "," << column;
      } else if (row == 0 && column == 86) {
        ASSERT_NE(found, cells.end());
        EXPECT_EQ(found->second.look, "44");
      } else if (row == 27 && column == 88) {
        ASSERT_NE(found, cells.end());
        EXPECT_EQ(found->second.text, "\xe6\xbc\xa2");
      } else {
        ASSERT_NE(found, cells.end()) << row << "," << column;
        EXPECT_EQ(found->second.text, "#");
        EXPECT_EQ(found->second.look, "31");
      }
    }
  }
}

TEST(DrawAroundPage, AShrunkTerminalGetsOnlyWhatFits) {
  ScreenCopy copy;
  copy.resize(120, 40);
  for (ScreenCell& cell : copy.cells) cell = cell_of("#", "", false);
  copy.at(80, 30) = cell_of("\xe6\xbc\xa2", "", true);  // would straddle the last column of 81
  copy.at(81, 30) = cell_of("", "", false);
  const auto cells = play(draw_around_page(copy, PagePlace{6, 0, 81, 31}, move), 81);
  for (const auto& [where, cell] : cells) {
    EXPECT_LT(where.first, 31);
    EXPECT_LT(where.second, 81);
  }
  EXPECT_EQ(cells.count({30, 80}), 0u);
  EXPECT_EQ(cells.count({0, 80}), 1u);
  EXPECT_EQ(cells.count({31, 0}), 0u);
}

}  // namespace
}  // namespace tty
