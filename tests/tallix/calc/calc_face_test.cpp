// The face picture, the key table and the lighting and flashing of the caps.
#include <cstring>
#include <map>
#include <ostream>
#include <set>

#include "tests/tallix/calc/calc_support.h"

namespace {

using namespace calc_test;

// The face as the calculator's picture shows it: frame rows, the display rows, the rows between
// the keys, and the key rows with the three cells of each cap.
const char* const cap_labels[6][6] = {
    {" 7 ", " 8 ", " 9 ", " & ", " x ", " + "},
    {" 4 ", " 5 ", " 6 ", " | ", " \xFB ", " - "},
    {" 1 ", " 2 ", " 3 ", " > ", " x\xFD", " * "},
    {"\xB0\xB0\xB0", " 0 ", " \xF9 ", " < ", " x\xFC", " / "},
    {" A ", " B ", " C ", "\x11\xC4\xD9", "\x11\xC4\xB4", "SPA"},
    {" D ", " E ", " F ", "CE ", " E ", "ESC"},
};
const int cap_columns[6] = {51, 55, 59, 66, 70, 74};

std::string repeat(int count, char c) {
  return std::string(static_cast<size_t>(count), c);
}

std::string expected_face_row(int row) {
  if (row == 4 || row == 20) return " " + repeat(30, '\xB1') + " ";
  if (row == 5 || row == 6) return " \xB1" + repeat(28, '\xDB') + "\xB1 ";
  std::string half = repeat(13, '\xB0');
  if (row % 2 == 1) return " \xB1" + half + "\xB1\xB1" + half + "\xB1 ";
  std::string text = " \xB1\xB0" + repeat(26, '\xB0') + "\xB0\xB1 ";
  text.replace(15, 2, "\xB1\xB1");
  for (int cap = 0; cap < 6; ++cap) {
    text.replace(static_cast<size_t>(cap_columns[cap] - 48), 3, cap_labels[(row - 8) / 2][cap]);
  }
  return text;
}

TEST(CalcFace, RowsMatchThePicture) {
  for (int row = 4; row <= 20; ++row) {
    const char* drawn = face_rows[row - 4];
    EXPECT_EQ(std::strlen(drawn), 32u) << "row " << row;
    EXPECT_EQ(std::string(drawn), expected_face_row(row)) << "row " << row;
  }
}

TEST(CalcFace, DrawnInTheFaceColourAndNowhereElse) {
  Machine m;
  draw_face();
  std::string page = m.page_bytes();
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      if (inside_face(column, row)) {
        EXPECT_EQ(char_in(page, column, row),
                  static_cast<uint8_t>(expected_face_row(row)[static_cast<size_t>(column - 48)]));
        EXPECT_EQ(attr_in(page, column, row), normal_colour);
      } else {
        EXPECT_EQ(page.compare(static_cast<size_t>(row * 160 + column * 2), 2, m.page_before(),
                               static_cast<size_t>(row * 160 + column * 2), 2),
                  0);
      }
    }
  }
}

// Each key's cap on the picture: what it shows identifies the key.
TEST(CalcFace, EveryKeyOwnsTheCapThatShowsIt) {
  const std::map<uint16_t, std::string> label_of = {
      {'0', " 0 "},  {'1', " 1 "},  {'2', " 2 "},           {'3', " 3 "},    {'4', " 4 "},
      {'5', " 5 "},  {'6', " 6 "},  {'7', " 7 "},           {'8', " 8 "},    {'9', " 9 "},
      {0x01, " A "}, {0x02, " B "}, {0x03, " C "},          {0x04, " D "},   {0x05, " E "},
      {0x06, " F "}, {' ', "SPA"},  {'\r', "\x11\xC4\xD9"}, {'.', " \xF9 "}, {'&', " & "},
      {'x', " x "},  {'|', " | "},  {'/', " / "},           {'-', " - "},    {'*', " * "},
      {'+', " + "},  {'>', " > "},  {'e', " E "},           {'s', " \xFB "}, {'\b', "\x11\xC4\xB4"},
      {'c', "CE "},  {0x1B, "ESC"}, {'S', " x\xFD"},        {'n', " x\xFC"}, {'<', " < "},
  };
  std::set<uint16_t> codes;
  std::set<std::pair<int, int>> places;
  for (const key_entry& entry : key_table) {
    ASSERT_TRUE(label_of.count(entry.key_code)) << "key " << entry.key_code;
    std::string cap(face_rows[entry.row - 4] + (entry.column - 48), 3);
    EXPECT_EQ(cap, label_of.at(entry.key_code)) << "key " << entry.key_code;
    codes.insert(entry.key_code);
    places.insert({entry.column, entry.row});
  }
  EXPECT_EQ(codes.size(), 35u);
  // 36 caps on the picture; the one left over is the blank cap left of 0.
  EXPECT_EQ(places.size(), 35u);
  EXPECT_FALSE(places.count({51, 14}));
}

struct LightingCase {
  int16_t mode;
  const char* label;
  const char* unlit;  // key codes of the dark caps
  size_t lit_count;
};
void PrintTo(const LightingCase& c, std::ostream* os) {
  *os << c.label;
}

class CalcLighting : public testing::TestWithParam<LightingCase> {};

TEST_P(CalcLighting, LabelAndCapsFollowTheMode) {
  const LightingCase& c = GetParam();
  Machine m;
  draw_face();
  display_mode = c.mode;
  show_mode_label();
  std::string page = m.page_bytes();
  EXPECT_EQ(label_in(page), c.label);
  for (int column = 58; column <= 60; ++column) EXPECT_EQ(attr_in(page, column, 6), status_colour);
  std::string unlit = c.unlit;
  for (const key_entry& entry : key_table) {
    bool dark = unlit.find(static_cast<char>(entry.key_code)) != std::string::npos;
    for (int cell = 0; cell < 3; ++cell) {
      EXPECT_EQ(attr_in(page, entry.column + cell, entry.row), dark ? normal_colour : lit_colour)
          << c.label << " key " << entry.key_code;
    }
  }
  EXPECT_EQ(lit_keys_in(page).size(), c.lit_count);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, CalcLighting,
    testing::Values(LightingCase{MODE_DEC, "Dec", "\x01\x02\x03\x04\x05\x06", 29},
                    LightingCase{MODE_HEX, "Hex", ".", 34},
                    LightingCase{MODE_OCT, "Oct", "89\x01\x02\x03\x04\x05\x06.", 26},
                    LightingCase{MODE_BIN, "Bin", "23456789\x01\x02\x03\x04\x05\x06.", 20}));

struct FlashCase {
  int16_t mode;
  uint16_t code;
  int column, row;  // the cap, or column 0 for none
  bool seen_dark;
};
void PrintTo(const FlashCase& c, std::ostream* os) {
  *os << mode_name(c.mode) << " code 0x" << std::hex << c.code << std::dec;
}

class CalcFlash : public testing::TestWithParam<FlashCase> {};

// A flash darkens the cap for 15000 busy steps and puts its lighting back; a code without a cap
// paints nothing and does not pause.
TEST_P(CalcFlash, DarkensTheCapForThePause) {
  const FlashCase& c = GetParam();
  Machine m;
  draw_face();
  display_mode = c.mode;
  show_mode_label();
  std::string before = m.page_bytes();
  uint64_t start = pc::clock_ns();
  flash_key(c.code);
  uint64_t paused = pc::clock_ns() - start;
  EXPECT_EQ(m.page_bytes(), before);
  EXPECT_EQ(m.lit_unlit(), "") << "a flash never lights a cap";
  if (c.column == 0) {
    EXPECT_EQ(paused, 0u);
    EXPECT_EQ(m.flashed(), "");
    return;
  }
  EXPECT_EQ(paused, 15000 * pc::kBusyStepNs);
  const key_entry* owner = nullptr;
  for (const key_entry& entry : key_table) {
    if (entry.column == c.column && entry.row == c.row) owner = &entry;
  }
  ASSERT_NE(owner, nullptr);
  EXPECT_EQ(m.flashed(), c.seen_dark ? std::string(1, static_cast<char>(owner->key_code)) : "");
}

INSTANTIATE_TEST_SUITE_P(
    Keys, CalcFlash,
    testing::Values(FlashCase{MODE_DEC, 0x41, 0, 0, false},     // upper-case A has no cap
                    FlashCase{MODE_DEC, 0x61, 0, 0, false},     // nor lower-case a
                    FlashCase{MODE_HEX, 0x01, 51, 16, true},    // A as the entry passes it
                    FlashCase{MODE_DEC, 0x01, 51, 16, false},   // unlit in Dec: stays dark
                    FlashCase{MODE_OCT, '8', 55, 8, false},     // unlit in Oct
                    FlashCase{MODE_DEC, 0x0D, 66, 16, true},    // Enter
                    FlashCase{MODE_DEC, 0x1B, 74, 18, true},    // Esc
                    FlashCase{MODE_DEC, 'c', 66, 18, true},     // the cap labelled CE
                    FlashCase{MODE_DEC, 'e', 70, 18, true},     // the cap labelled E
                    FlashCase{MODE_BIN, 0x3920, 74, 16, true},  // only the low byte counts
                    FlashCase{MODE_DEC, 0x3B00, 0, 0, false}));

TEST(CalcFlash, LooksTheSameWhenKeyAndFaceColoursAgree) {
  Machine m;
  attr_key = attr_normal;
  draw_face();
  show_mode_label();
  std::string before = m.page_bytes();
  uint64_t start = pc::clock_ns();
  flash_key('7');
  EXPECT_EQ(m.page_bytes(), before);
  EXPECT_EQ(pc::clock_ns() - start, 15000 * pc::kBusyStepNs);
}

}  // namespace
