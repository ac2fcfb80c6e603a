#include "platform/term/screen_seed.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/term/linux_console.h"
#include "platform/term/pc_colours.h"
#include "platform/term/tmux_source.h"

namespace tty {
namespace {

uint8_t ch(const SeedScreen& s, int column, int row) {
  return s.page[(row * pc::kTextColumns + column) * 2];
}
uint8_t attr(const SeedScreen& s, int column, int row) {
  return s.page[(row * pc::kTextColumns + column) * 2 + 1];
}

TEST(PaneCapture, ColoursBecomePcAttributes) {
  SeedScreen seed;
  // As tmux writes it: bold yellow on blue, then a reset and plain text.
  parse_pane_capture("\x1b[1m\x1b[33m\x1b[44mYELLOW\x1b[0m\x1b[39m\x1b[49m plain\n", 0, false,
                     &seed);
  EXPECT_EQ(ch(seed, 0, 0), 'Y');
  // The PC numbers colours with red and blue swapped: terminal blue 4 is PC 1, and yellow 3 is PC
  // 6, which bold raises by 8 to Eh.
  EXPECT_EQ(attr(seed, 0, 0), 0x1E);
  EXPECT_EQ(ch(seed, 7, 0), 'p');
  EXPECT_EQ(attr(seed, 7, 0), 0x07);
  EXPECT_EQ(ch(seed, 79, 24), ' ');  // what the capture does not reach stays blank in 07h
  EXPECT_EQ(attr(seed, 79, 24), 0x07);
}

// Some rows combine rules. Blink sets the top bit, so 5;36 is 80h + 3. Hidden text takes the
// background as its foreground, so 8;31;44 is 11h. Bold under reverse is dropped, as the top bit
// of the background would mean blink. In mono a coloured background turns into reverse, and a
// coloured foreground is plain 07h.
TEST(PaneCapture, AttributeTable) {
  const struct {
    const char* sgr;
    bool mono;
    uint8_t attr;
  } cases[] = {
      {"\x1b[31m", false, 0x04},
      {"\x1b[91m", false, 0x0C},
      {"\x1b[42m", false, 0x27},
      {"\x1b[102m", false, 0x27},  // a bright background is dark
      {"\x1b[7m", false, 0x70},
      {"\x1b[1;7m", false, 0xF0 & 0x70},
      {"\x1b[5;36m", false, 0x83},
      {"\x1b[38;5;203m", false, 0x0C},
      {"\x1b[48;2;0;0;170m", false, 0x17},
      {"\x1b[38;5;240m", false, 0x08},
      {"\x1b[8;31;44m", false, 0x11},
      {"\x1b[38:5:63m", false, 0x09},
      {"\x1b[7m", true, 0x70},
      {"\x1b[4m", true, 0x01},
      {"\x1b[1m", true, 0x0F},
      {"\x1b[8m", true, 0x00},
      {"\x1b[44m", true, 0x70},
      {"\x1b[31m", true, 0x07},
  };
  for (const auto& c : cases) {
    SeedScreen seed;
    parse_pane_capture(std::string(c.sgr) + "x", 0, c.mono, &seed);
    // The + 1 skips the escape byte, which would otherwise reach the terminal that shows the
    // message.
    EXPECT_EQ(attr(seed, 0, 0), c.attr) << "SGR " << (c.sgr + 1) << (c.mono ? " mono" : "");
  }
}

TEST(PaneCapture, StateCarriesAcrossRows) {
  SeedScreen seed;
  parse_pane_capture("\x1b[44mab\ncd\x1b[0m\nef", 0, false, &seed);
  EXPECT_EQ(attr(seed, 0, 1), 0x17);
  EXPECT_EQ(ch(seed, 1, 1), 'd');
  EXPECT_EQ(attr(seed, 0, 2), 0x07);
}

TEST(PaneCapture, GlyphsBecomeCodePage437) {
  SeedScreen seed;
  // Full block, smiley, e acute, a euro sign (not on the PC), a wide character and a combining
  // accent (both on the PC's cells as they take the terminal's columns).
  parse_pane_capture("\xe2\x96\x88\xe2\x98\xba\xc3\xa9\xe2\x82\xac\xe6\xbc\xa2x\xcc\x81y", 0, false,
                     &seed);
  // The wide character has no PC glyph and fills two cells, '?' and a blank, so that 'x' keeps its
  // column. The accent after 'x' takes no cell.
  const uint8_t expected[] = {0xDB, 0x01, 0x82, '?', '?', ' ', 'x', 'y'};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(ch(seed, i, 0), expected[i]) << "column " << i;
}

TEST(PaneCapture, RowsFromTheTopOnAndLongRowsCut) {
  SeedScreen seed;
  std::string text;
  for (int row = 0; row < 30; ++row)
    text += std::string(100, static_cast<char>('A' + row % 26)) + "\n";
  parse_pane_capture(text, 5, false, &seed);
  // Row 5 of the capture becomes row 0 of the page, and 'A' + 5 is 'F'. Row 29 lands on row 24
  // with 29 % 26 = 3, which is 'D'. A cursor in row 29 needs the top at 29 - 24 = 5 to stay on the
  // page.
  EXPECT_EQ(ch(seed, 0, 0), 'F');
  EXPECT_EQ(ch(seed, 79, 24), 'D');  // row 29
  EXPECT_EQ(seed_top_row(10), 0);
  EXPECT_EQ(seed_top_row(24), 0);
  EXPECT_EQ(seed_top_row(29), 5);
}

TEST(PaneCapture, BrokenInputStaysInsideThePage) {
  SeedScreen seed;
  parse_pane_capture("\x1b[38;5m\x1b[48;2;1mab\x1b[\xff\xc3", 0, false, &seed);
  parse_pane_capture(std::string(5000, '\n') + "\x1b[999999999999m", 0, false, &seed);
  // There is no result to compare: the test passes when both calls return. They bring colours with
  // numbers missing, an unfinished escape and character, far too many rows and a parameter too
  // large for an int.
  SUCCEED();
}

TEST(PaneInfo, Parses) {
  PaneInfo info;
  ASSERT_TRUE(parse_pane_info("80 25 12 7\n", &info));
  EXPECT_EQ(info.width, 80);
  EXPECT_EQ(info.height, 25);
  EXPECT_EQ(info.cursor_x, 12);
  EXPECT_EQ(info.cursor_y, 7);
  EXPECT_FALSE(parse_pane_info("", &info));
  EXPECT_FALSE(parse_pane_info("80 25 x", &info));
}

// Builds the layout of the console device: four bytes for rows, columns, cursor x and cursor y,
// then two bytes a cell, character first and attribute second. 1741h is thus 'A' in 17h.
std::vector<uint8_t> vcsa(int rows, int columns, int x, int y, uint16_t cell) {
  std::vector<uint8_t> data{static_cast<uint8_t>(rows), static_cast<uint8_t>(columns),
                            static_cast<uint8_t>(x), static_cast<uint8_t>(y)};
  for (int i = 0; i < rows * columns; ++i) {
    data.push_back(static_cast<uint8_t>(cell));
    data.push_back(static_cast<uint8_t>(cell >> 8));
  }
  return data;
}

TEST(LinuxConsole, CellsAndCursor) {
  std::vector<uint8_t> data = vcsa(30, 100, 5, 28, 0x1741);
  data[4 + (4 * 100 + 2) * 2] = 'Z';  // row 4, column 2: the page starts at row 4
  SeedScreen seed;
  ASSERT_TRUE(parse_vcsa(data.data(), data.size(), 0, nullptr, &seed));
  EXPECT_EQ(ch(seed, 2, 0), 'Z');
  EXPECT_EQ(ch(seed, 0, 0), 'A');
  EXPECT_EQ(attr(seed, 0, 0), 0x17);
  // The cursor is in row 28 of 30, so the page starts at row 4 and the cursor is in its last row,
  // 28 - 4 = 24.
  EXPECT_EQ(seed.cursor_row, 24);
  EXPECT_EQ(seed.cursor_column, 5);
  EXPECT_EQ(seed.top_row, 4);
}

TEST(LinuxConsole, NinthGlyphBitIsTakenOut) {
  // With 512 glyphs (mask 100h) the attribute sits one bit higher: 1Fh is stored as 3Fh << 8 | ...
  const std::vector<uint8_t> data = vcsa(25, 80, 0, 0, 0x3F41);
  SeedScreen seed;
  // The mask's bit 100h is the lowest bit of the attribute byte. Taking it out moves the bits
  // above it down by one: 3Fh becomes 1Fh.
  ASSERT_TRUE(parse_vcsa(data.data(), data.size(), 0x100, nullptr, &seed));
  EXPECT_EQ(attr(seed, 0, 0), 0x1F);
}

TEST(LinuxConsole, FontPositionsBecomeCodePage437ThroughTheFontsMap) {
  // A font not in the PC's order: position 141h (the ninth bit set) shows the full block, 42h
  // something the PC does not have.
  std::vector<uint8_t> data = vcsa(25, 80, 0, 0, 0x3F41);
  // This is column 1, stored as 1F42h. Its ninth bit is set as well, so the map is asked for
  // position 142h, where -1 stands for no PC glyph and gives '?'. The attribute 1Fh moves down to
  // 0Fh.
  data[4 + 2] = 0x42;
  data[4 + 3] = 0x1F;
  std::vector<int> glyphs(kFontPositions, -1);
  glyphs[0x141] = 0xDB;
  SeedScreen seed;
  ASSERT_TRUE(parse_vcsa(data.data(), data.size(), 0x100, &glyphs, &seed));
  EXPECT_EQ(ch(seed, 0, 0), 0xDB);
  EXPECT_EQ(attr(seed, 0, 0), 0x1F);
  EXPECT_EQ(ch(seed, 1, 0), '?');
  EXPECT_EQ(attr(seed, 1, 0), 0x0F);
}

TEST(LinuxConsole, TooSmallOrShortIsRefused) {
  SeedScreen seed;
  // This one is complete but has 24 rows, one fewer than the page needs. The next is a single byte
  // short, and the last call ends inside the four-byte header.
  const std::vector<uint8_t> small = vcsa(24, 80, 0, 0, 0x0741);
  EXPECT_FALSE(parse_vcsa(small.data(), small.size(), 0, nullptr, &seed));
  std::vector<uint8_t> cut = vcsa(25, 80, 0, 0, 0x0741);
  cut.resize(cut.size() - 1);
  EXPECT_FALSE(parse_vcsa(cut.data(), cut.size(), 0, nullptr, &seed));
  EXPECT_FALSE(parse_vcsa(cut.data(), 3, 0, nullptr, &seed));
}

TEST(CursorReport, IsTakenOutOfTheKeysAround) {
  std::string bytes = "ab\x1b[A\x1b[12;40Rcd";
  int row = -1, column = -1;
  // The report ends in R and counts from 1, so 12;40 is row 11, column 39. The arrow key before it
  // stays in the bytes. A key ending in D, a single number, or a missing row does not count as a
  // report.
  ASSERT_TRUE(take_cursor_report(bytes, &row, &column));
  EXPECT_EQ(row, 11);
  EXPECT_EQ(column, 39);
  EXPECT_EQ(bytes, "ab\x1b[Acd");
  std::string none = "\x1b[1;5D\x1b[12R\x1b[;4R";
  EXPECT_FALSE(take_cursor_report(none, &row, &column));
}

TEST(Colours, NearestPcColours) {
  EXPECT_EQ(nearest_pc_colour(0xAA, 0x55, 0x00, false), 6);
  EXPECT_EQ(nearest_pc_colour(250, 250, 250, false), 15);
  // With true as the last argument, only the eight dark colours may be chosen, so near-white falls
  // to 7, and palette colour 12 below to 1 instead of 9.
  EXPECT_EQ(nearest_pc_colour(250, 250, 250, true), 7);
  EXPECT_EQ(pc_colour_of_palette(1, false), 4);
  EXPECT_EQ(pc_colour_of_palette(12, false), 9);
  EXPECT_EQ(pc_colour_of_palette(12, true), 1);
  EXPECT_EQ(pc_colour_of_palette(21, false), 1);  // 0000FF is nearer to 0000AA than to 5555FF
}

// A pane of 23 rows read with its row 0 on the page's: the page moves down two rows, so that its
// last row is the pane's last, the rows above the top edge blank; the cells and cursor move too.
TEST(LowerPage, ATerminalOfFewerRowsHasThePagesTopRowsBeyondItsTopEdge) {
  const std::string capture = "top row\n" + std::string(21, '\n') + "\x1b[31mlast row\x1b[0m\n";
  SeedScreen seed;
  seed_from_capture(capture, 80, 23, 3, 22, false, &seed);
  ASSERT_EQ(seed.top_row, 0);
  ASSERT_EQ(ch(seed, 0, 22), 'l');
  lower_page(23, &seed);
  EXPECT_EQ(seed.top_row, -2);
  EXPECT_EQ(seed.cursor_row, 24);
  EXPECT_EQ(seed.cursor_column, 3);
  EXPECT_EQ(ch(seed, 0, 2), 't');
  EXPECT_EQ(ch(seed, 0, 24), 'l');
  EXPECT_EQ(attr(seed, 0, 24), 0x04);
  for (const int row : {0, 1}) {
    for (int column = 0; column < pc::kTextColumns; ++column) {
      ASSERT_EQ(ch(seed, column, row), ' ');
      ASSERT_EQ(attr(seed, column, row), 0x07);
      ASSERT_EQ(seed.original.at(column, row).text, " ");
      ASSERT_EQ(seed.original.at(column, row).look, CellLook{});
    }
  }
  EXPECT_EQ(seed.original.at(0, 2).text, "t");
  EXPECT_EQ(seed.original.at(0, 24).text, "l");
  EXPECT_NE(seed.original.at(0, 24).look, CellLook{});
  // The whole screen stays in the terminal's rows.
  EXPECT_EQ(seed.whole.at(0, 22).text, "l");
}

TEST(LowerPage, LeavesAPageOnATerminalOf25RowsOrMoreAsItIs) {
  const std::string capture = "top row\n";
  for (const int rows : {25, 40}) {
    SeedScreen seed;
    seed_from_capture(capture, 80, rows, 0, 0, false, &seed);
    const pc::TextPage read = seed.page;
    lower_page(rows, &seed);
    EXPECT_EQ(seed.page, read);
    EXPECT_EQ(seed.top_row, 0);
    EXPECT_EQ(seed.cursor_row, 0);
  }
}

}  // namespace
}  // namespace tty
