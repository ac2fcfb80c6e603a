// What the chart shows: the frame, and the rows of codes, glyphs and names at their columns.
#include <cstdio>
#include <cstring>

#include "tests/tallix/chart/chart_support.h"

namespace chart_test {
namespace {

using pc::kKeyEnd;
using pc::kKeyF1;
using pc::kKeyHome;
using pc::kKeyPgDn;

// A data row built from the columns where each field belongs on the screen: the decimal and the
// hexadecimal value right-aligned, the glyph alone or the name left-aligned in three places.
struct RowFields {
  // Numbers are given without leading blanks; place_right puts them against their last column.
  const char* left_dec;
  const char* left_hex;
  std::string left_shown;
  const char* right_dec;
  const char* right_hex;
  std::string right_shown;
};

// Columns are screen columns, while the row string starts at CHART_COLUMN, 50. With "255" and last
// column 55 the start is 55 - 50 + 1 - 3 = 3, so it fills columns 53 to 55; "0" goes to 55 alone.
// The field must fit to the left of its last column, or the unsigned start wraps round.
void place_right(std::string& row, int last_column, const char* field) {
  size_t length = std::strlen(field);
  row.replace(static_cast<size_t>(last_column - CHART_COLUMN + 1) - length, length, field);
}

// Replaces as many characters as the field has, so the row keeps its length as long as the field
// ends inside it.
void place_left(std::string& row, int column, const std::string& field) {
  row.replace(static_cast<size_t>(column - CHART_COLUMN), field.size(), field);
}

// Starts from a blank row, so whatever no field covers is expected to be a space. With names the
// middle line moves from column 64 to 65, because a name fills 61 to 63 where a glyph takes only
// 62; the right side likewise uses 74 to 76 in place of 75.
std::string expected_row(const RowFields& f, bool names) {
  std::string row(CHART_WIDTH, ' ');
  place_left(row, 51, "\xB3");
  place_left(row, names ? 65 : 64, "\xB3");
  place_left(row, 78, "\xB3");
  place_right(row, 55, f.left_dec);
  place_right(row, 59, f.left_hex);
  place_left(row, names ? 61 : 62, f.left_shown);
  place_right(row, 68, f.right_dec);
  place_right(row, 72, f.right_hex);
  place_left(row, names ? 74 : 75, f.right_shown);
  return row;
}

struct RowCase {
  const char* what;
  std::vector<uint16_t> keys;
  int data_row;
  // The form expected in the row, not the state of the flag: after F1 and PgDn the flag is still
  // on, yet page 1 shows characters.
  bool names;
  RowFields fields;
};
void PrintTo(const RowCase& c, std::ostream* os) {
  *os << c.what;
}

class ChartRows : public ChartTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(ChartRows, ShowsTheCodesAtTheirColumns) {
  const RowCase& c = GetParam();
  keys(c.keys);
  run();
  // Compares all 30 cells of the row, so a stray character between the fields fails as well.
  EXPECT_EQ(last_shown().text(CHART_FIRST_DATA_ROW + c.data_row), expected_row(c.fields, c.names));
}

// The left code is page * 32 + data row and the right one is 16 more: page 7, row 15 gives 224 +
// 15 = 239 and 255. Code 0 is shown as a blank. The case names_pgdn_home_names shows that leaving
// page 0 and coming back keeps the names.
const RowCase row_cases[] = {
    {"opening_code_0_blank", {}, 0, false, {"0", "0", " ", "16", "10", "\x10"}},
    {"opening_bell_glyph", {}, 7, false, {"7", "7", "\x07", "23", "17", "\x17"}},
    {"opening_line_feed_glyph", {}, 10, false, {"10", "A", "\x0A", "26", "1A", "\x1A"}},
    {"opening_last_row", {}, 15, false, {"15", "F", "\x0F", "31", "1F", "\x1F"}},
    {"page_1_space", {kKeyPgDn}, 0, false, {"32", "20", " ", "48", "30", "0"}},
    {"page_2_row_1", {kKeyPgDn, kKeyPgDn}, 1, false, {"65", "41", "A", "81", "51", "Q"}},
    {"page_7_first_row", {kKeyEnd}, 0, false, {"224", "E0", "\xE0", "240", "F0", "\xF0"}},
    {"page_7_last_row", {kKeyEnd}, 15, false, {"239", "EF", "\xEF", "255", "FF", "\xFF"}},
    {"names_row_0", {kKeyF1}, 0, true, {"0", "0", "NUL", "16", "10", "DLE"}},
    {"names_row_5", {kKeyF1}, 5, true, {"5", "5", "ENQ", "21", "15", "NAK"}},
    {"names_two_letters", {kKeyF1}, 8, true, {"8", "8", "BS ", "24", "18", "CAN"}},
    {"names_row_15", {kKeyF1}, 15, true, {"15", "F", "SI ", "31", "1F", "US "}},
    {"names_from_page_3",
     {kKeyPgDn, kKeyPgDn, kKeyPgDn, kKeyF1},
     0,
     true,
     {"0", "0", "NUL", "16", "10", "DLE"}},
    {"second_f1_characters", {kKeyF1, kKeyF1}, 0, false, {"0", "0", " ", "16", "10", "\x10"}},
    {"names_then_pgdn_page_1", {kKeyF1, kKeyPgDn}, 0, false, {"32", "20", " ", "48", "30", "0"}},
    {"names_pgdn_home_names",
     {kKeyF1, kKeyPgDn, kKeyHome},
     0,
     true,
     {"0", "0", "NUL", "16", "10", "DLE"}},
    {"names_end_characters",
     {kKeyF1, kKeyEnd},
     15,
     false,
     {"239", "EF", "\xEF", "255", "FF", "\xFF"}},
};

INSTANTIATE_TEST_SUITE_P(Chart, ChartRows, ::testing::ValuesIn(row_cases),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(ChartTest, FrameLinesSitAboveAndBelowTheRows) {
  run();
  const Snapshot& shown = last_shown();
  EXPECT_EQ(shown.text(CHART_TOP_ROW),
            " \xDA\xC4\xC4\xC4\xC4\xC4\xC4 ASCII Tables \xC4\xC4\xC4\xC4\xC4\xC4\xBF ");
  // The header has no middle line: columns 64 and 65 are blank.
  EXPECT_EQ(shown.text(CHART_HEADER_ROW), " \xB3 Dec Hex Chr  Dec Hex Chr \xB3 ");
  // The bytes 19 and 18 are the down and up arrows of the PC character set. A hex escape runs on
  // over any hex digits that follow, so these labels work because they begin with 'n' and 'p'.
  EXPECT_EQ(shown.text(CHART_BOTTOM_ROW), " \xC0 \x19next \x18prev F1-names ESC \xD9 ");
}

// The box spans columns 50 to 79, up to the right edge, so a longer string would run on into the
// next screen row.
TEST(ChartStrings, FrameStringsAreThirtyCharacters) {
  EXPECT_EQ(std::strlen(chart_top), 30u);
  EXPECT_EQ(std::strlen(chart_header), 30u);
  EXPECT_EQ(std::strlen(chart_bottom), 30u);
}

// Every row of every page, in both forms, is 30 characters: the widest values (255) and the
// shortest and longest names included.
TEST(ChartStrings, EveryRowFormatsToThirtyCharacters) {
  char row[CHART_ROW_BUFFER_SIZE];
  // Stops at 239 because the right code is 16 higher, and 239 + 16 = 255 is the last one.
  for (int code = 0; code < 240; ++code) {
    int glyph = code == 0 ? ' ' : code;
    int length = snprintf(row, sizeof row, chart_row_chars, code, static_cast<unsigned>(code),
                          glyph, code + 16, static_cast<unsigned>(code + 16), code + 16);
    // snprintf returns the length of the whole text even when the buffer cuts it short, so the
    // check does not depend on the buffer's size.
    EXPECT_EQ(length, 30) << "code " << code;
  }
  // Names exist for codes 0 to 31 only, so the left code runs to 15 and the right one to 31.
  // Two-letter names come without a blank, and the format has to pad them to keep the row at 30.
  for (int code = 0; code < 16; ++code) {
    int length =
        snprintf(row, sizeof row, chart_row_names, code, static_cast<unsigned>(code),
                 control_name(static_cast<int16_t>(code)), code + 16,
                 static_cast<unsigned>(code + 16), control_name(static_cast<int16_t>(code + 16)));
    EXPECT_EQ(length, 30) << "code " << code;
  }
}

TEST(ChartStrings, ControlNamesInCodeOrder) {
  const char* expected[32] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL",
                              "BS",  "HT",  "LF",  "VT",  "FF",  "CR",  "SO",  "SI",
                              "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB",
                              "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
  for (int16_t code = 0; code < 32; ++code) EXPECT_STREQ(control_name(code), expected[code]);
}

// -1 and 32 are the nearest codes on either side of the range. The result must be an empty string
// and not a null pointer, which EXPECT_STREQ tells apart.
TEST(ChartStrings, CodesOutsideTheControlRangeHaveNoName) {
  EXPECT_STREQ(control_name(-1), "");
  EXPECT_STREQ(control_name(32), "");
  EXPECT_STREQ(control_name(255), "");
}

// draw_chart_page touches exactly the 30 cells of rows 6-21 from column 50, on every page and in
// both forms: no row runs short or spills into the next screen row.
TEST_F(ChartTest, PageDrawsExactlyItsRowsOfThirtyCells) {
  for (int16_t names = 0; names <= 1; ++names) {
    for (int16_t page = 0; page < CHART_PAGES; ++page) {
      // Painted afresh for each page, or the cells drawn by the previous round would already look
      // like the chart.
      paint_other_program(pc_);
      std::string before = pc_.page_bytes();
      show_names = names;
      draw_chart_page(page);
      std::string after = pc_.page_bytes();
      for (int row = 0; row < 25; ++row) {
        for (int column = 0; column < 80; ++column) {
          // No right-hand limit is needed, as 50 + 30 is the screen's full width of 80.
          bool inside = row >= CHART_FIRST_DATA_ROW && row < CHART_FIRST_DATA_ROW + 16 &&
                        column >= CHART_COLUMN;
          size_t at = static_cast<size_t>(row * 160 + column * 2);
          if (inside) {
            // Only the attribute is compared, since a drawn character may equal the one it covers.
            // The background 0x2A differs from both row colours, so an unchanged attribute means
            // the cell was skipped.
            ASSERT_NE(after[at + 1], before[at + 1])
                << "page " << page << " names " << names << " cell " << column << "," << row;
          } else {
            ASSERT_EQ(after.substr(at, 2), before.substr(at, 2))
                << "page " << page << " names " << names << " cell " << column << "," << row;
          }
        }
      }
    }
  }
}

// The names appear on page 0 only; any other page shows characters whatever the flag says.
TEST_F(ChartTest, NamesOnlyOnPageZero) {
  // Calls draw_chart_page directly, without the key loop, so no snapshot is taken and the row is
  // read from the live screen.
  show_names = 1;
  draw_chart_page(1);
  EXPECT_EQ(pc_.row_text(CHART_FIRST_DATA_ROW, CHART_COLUMN, CHART_WIDTH),
            expected_row({"32", "20", " ", "48", "30", "0"}, false));
  // The flag is not set again here: drawing page 1 must have left it on.
  draw_chart_page(0);
  EXPECT_EQ(pc_.row_text(CHART_FIRST_DATA_ROW, CHART_COLUMN, CHART_WIDTH),
            expected_row({"0", "0", "NUL", "16", "10", "DLE"}, true));
}

}  // namespace
}  // namespace chart_test
