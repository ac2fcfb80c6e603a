// The number entry, the reading of an entry in each mode and the display of a value.
#include "tallix/calc_entry.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>

#include "tests/support/case_names.h"
#include "tests/tallix/calc/calc_support.h"

namespace {

using namespace calc_test;

// These tests follow a number through the calculator: a double cut to 32 bits, a value turned into
// text on the screen, text read back as a value, and scripted keys run through the entry loop and
// the command reader. The cases sit in tables, and a Machine supplies the keys and the page that
// the checks read. The number base is the global display_mode, so a test that depends on a given
// base sets it before the call, and key presses can change it during an entry.
constexpr double nan_value = std::numeric_limits<double>::quiet_NaN();
constexpr double inf_value = std::numeric_limits<double>::infinity();
// The first magnitude past the signed 64-bit range. Doubles just below it are 1024 apart, so
// two_to_63 - 1024 is the largest double that still fits.
constexpr double two_to_63 = 9223372036854775808.0;

// ---- display_integer

struct IntegerCase {
  double value;
  uint32_t expected;
};
// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the same
// namespace as IntegerCase; elsewhere a failure would print the raw bytes of the struct.
void PrintTo(const IntegerCase& c, std::ostream* os) {
  *os << value_text(c.value);
}

class CalcDisplayInteger : public testing::TestWithParam<IntegerCase> {};

TEST_P(CalcDisplayInteger, TwosComplementOfTheTruncatedValue) {
  EXPECT_EQ(display_integer(GetParam().value), GetParam().expected) << GetParam().value;
}

// The edges are where the 32-bit wrap and the 64-bit range end. 2^63 - 1024 is 0x7FFFFFFFFFFFFC00,
// whose low half is 0xFFFFFC00, and its negative has the low half 0x400. From 2^63 upward in
// magnitude, and for infinities and NaN, the answer is 0 and not a saturated value.
INSTANTIATE_TEST_SUITE_P(
    Values, CalcDisplayInteger,
    testing::Values(IntegerCase{0, 0}, IntegerCase{-0.0, 0}, IntegerCase{-0.5, 0},
                    IntegerCase{2.9, 2}, IntegerCase{-1, 0xFFFFFFFF}, IntegerCase{-2.7, 0xFFFFFFFE},
                    IntegerCase{-10, 0xFFFFFFF6}, IntegerCase{4294967295.0, 0xFFFFFFFF},
                    IntegerCase{4294967296.0, 0}, IntegerCase{4294967297.9, 1},
                    IntegerCase{-4294967297.0, 0xFFFFFFFF}, IntegerCase{-4294967297.5, 0xFFFFFFFF},
                    IntegerCase{two_to_63 - 1024, 0xFFFFFC00},
                    IntegerCase{-(two_to_63 - 1024), 0x400}, IntegerCase{two_to_63, 0},
                    IntegerCase{-two_to_63, 0}, IntegerCase{1e300, 0}, IntegerCase{DBL_MAX, 0},
                    IntegerCase{inf_value, 0}, IntegerCase{-inf_value, 0},
                    IntegerCase{nan_value, 0}, IntegerCase{-nan_value, 0}));

// ---- display_value

struct DisplayCase {
  int16_t mode;
  double value;
  // At most 26 characters, the width of the display field. A longer text would make the padding
  // length in the test wrap round to a huge unsigned count, and building the string would throw.
  const char* text;
};
void PrintTo(const DisplayCase& c, std::ostream* os) {
  *os << mode_name(c.mode) << " " << value_text(c.value);
}

class CalcDisplayValue : public testing::TestWithParam<DisplayCase> {};

TEST_P(CalcDisplayValue, ShowsTheTextRightAlignedInTheField) {
  const DisplayCase& c = GetParam();
  Machine m;
  // Fills the field with X first, so a display_value that wrote just its own characters and left
  // the cells to their left alone would fail the comparison below.
  m.write_text(51, 5, std::string(26, 'X'), 0x07);
  display_mode = c.mode;
  char text[DISPLAY_TEXT_SIZE];
  display_value(c.value, text);
  EXPECT_STREQ(text, c.text);
  std::string page = m.page_bytes();
  // Builds the whole field as it should look, with blanks before the text: "2.5000" has 6
  // characters and so gets 20 blanks. An empty text gives 26 blanks.
  std::string shown(26 - std::strlen(c.text), ' ');
  shown += c.text;
  // Columns 51 to 76 inclusive are the 26 cells of the field. The colour is checked under the
  // blanks as well as under the text.
  for (int column = 51; column <= 76; ++column) {
    EXPECT_EQ(char_in(page, column, 5), static_cast<uint8_t>(shown[column - 51]));
    EXPECT_EQ(attr_in(page, column, 5), status_colour);
  }
  EXPECT_EQ(m.cells_changed_outside(), 0);
}

// Overflow depends on the length of the text, not on the size of the value. 1e20 takes 21 digits,
// a point and 4 decimals, which fills the 26 cells exactly; -1e20 needs one more for the sign and
// overflows. In binary the value is reduced to 32 bits first, so 2^32 + 5 shows 101, while -1
// becomes 32 ones and overflows. Zero in binary is an empty text, unlike hex and octal, which show
// 0.
INSTANTIATE_TEST_SUITE_P(
    Values, CalcDisplayValue,
    testing::Values(
        DisplayCase{MODE_DEC, 0, "0.0000"}, DisplayCase{MODE_DEC, 2.5, "2.5000"},
        DisplayCase{MODE_DEC, -3, "-3.0000"}, DisplayCase{MODE_DEC, 2.71828, "2.7183"},
        DisplayCase{MODE_DEC, -0.0, "0.0000"}, DisplayCase{MODE_HEX, -0.0, "0"},
        DisplayCase{MODE_DEC, 1e20, "100000000000000000000.0000"},
        DisplayCase{MODE_DEC, 1e21, "Overflow"}, DisplayCase{MODE_DEC, -1e20, "Overflow"},
        DisplayCase{MODE_DEC, -1e19, "-10000000000000000000.0000"},
        DisplayCase{MODE_DEC, DBL_MAX, "Overflow"}, DisplayCase{MODE_DEC, -DBL_MAX, "Overflow"},
        DisplayCase{MODE_DEC, inf_value, "inf"}, DisplayCase{MODE_DEC, -inf_value, "-inf"},
        DisplayCase{MODE_HEX, -2.7, "FFFFFFFE"}, DisplayCase{MODE_HEX, -16, "FFFFFFF0"},
        DisplayCase{MODE_HEX, -4294967296.0, "0"}, DisplayCase{MODE_HEX, 4294967295.0, "FFFFFFFF"},
        DisplayCase{MODE_HEX, 4294967296.0, "0"}, DisplayCase{MODE_HEX, 0, "0"},
        DisplayCase{MODE_HEX, nan_value, "0"}, DisplayCase{MODE_HEX, -inf_value, "0"},
        DisplayCase{MODE_OCT, 8, "10"}, DisplayCase{MODE_OCT, 4294967295.0, "37777777777"},
        DisplayCase{MODE_OCT, 0, "0"}, DisplayCase{MODE_OCT, -1, "37777777777"},
        DisplayCase{MODE_OCT, -8, "37777777770"}, DisplayCase{MODE_BIN, 5, "101"},
        DisplayCase{MODE_BIN, 0, ""}, DisplayCase{MODE_BIN, -0.0, ""},
        DisplayCase{MODE_BIN, 67108864.0 + 5, "Overflow"},
        DisplayCase{MODE_BIN, 67108864.0, "Overflow"},
        DisplayCase{MODE_BIN, 4294967295.0, "Overflow"}, DisplayCase{MODE_BIN, -1, "Overflow"},
        DisplayCase{MODE_BIN, 4294967296.0 + 5, "101"},
        DisplayCase{MODE_BIN, 67108863.0, "11111111111111111111111111"},
        DisplayCase{MODE_BIN, nan_value, ""}));

// C libraries differ in whether they print a sign before nan, so the test looks for the letters
// and then compares the field with whatever text came back. It relies on decimal being the mode in
// force, since in hex the same value shows 0.
TEST(CalcDisplayValue, NanInDecimalIsMeasuredLikeAnyText) {
  Machine m;
  char text[DISPLAY_TEXT_SIZE];
  display_value(nan_value, text);
  EXPECT_NE(std::string(text).find("nan"), std::string::npos);
  EXPECT_EQ(field_in(m.page_bytes()), text);
}

// ---- parse_entry

struct ParseCase {
  int16_t mode;
  const char* text;
  double value;
};
// PrintToString adds quotes and escapes, so an empty text can still be seen in a failure message.
void PrintTo(const ParseCase& c, std::ostream* os) {
  *os << mode_name(c.mode) << " " << testing::PrintToString(std::string(c.text));
}

class CalcParseEntry : public testing::TestWithParam<ParseCase> {};

// The comparison is exact, without a tolerance: 0.1 has to come back as the very double that the
// compiler makes of the literal.
TEST_P(CalcParseEntry, ReadsTheTextInTheMode) {
  display_mode = GetParam().mode;
  EXPECT_EQ(parse_entry(GetParam().text), GetParam().value) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CalcParseEntry,
    testing::Values(ParseCase{MODE_DEC, "", 0}, ParseCase{MODE_DEC, "1.2.3", 1.2},
                    ParseCase{MODE_DEC, "Overflow", 0}, ParseCase{MODE_DEC, "255.0000", 255},
                    ParseCase{MODE_DEC, "0.1", 0.1}, ParseCase{MODE_HEX, "", 0},
                    ParseCase{MODE_HEX, "FF", 255}, ParseCase{MODE_HEX, "FFFFFFFF", 4294967295.0},
                    ParseCase{MODE_HEX, "B2D05E00", 3000000000.0}, ParseCase{MODE_OCT, "", 0},
                    ParseCase{MODE_OCT, "777", 511},
                    ParseCase{MODE_OCT, "37777777777", 4294967295.0},
                    ParseCase{MODE_OCT, "40000000000", 0},  // 2^32 wraps round
                    ParseCase{MODE_OCT, "777777777777", 4294967295.0},
                    ParseCase{MODE_OCT, "77777777777777777777777777", 4294967295.0},
                    ParseCase{MODE_BIN, "", 0}, ParseCase{MODE_BIN, "101", 5},
                    ParseCase{MODE_BIN, "1x1", 5},
                    ParseCase{MODE_BIN, "100000000000000000000000000000000", 0},
                    ParseCase{MODE_BIN, "11111111111111111111111111111111", 4294967295.0}));

// ---- edit_entry

struct EntryCase {
  // Names the test through named_by_name(), so it must be unique in the table and hold just
  // letters, digits or underscores, as GoogleTest requires.
  const char* name;
  int16_t mode;
  // Nonzero lets Enter end the entry; with 0 Enter is ignored and the entry goes on.
  int16_t second_number;
  const char* keys;  // '~' Shift+Space, '#' F1; the script then runs out and Esc follows
  // The code of the key that ended the entry, except that Enter is reported as 0.
  uint16_t result;
  // The length limit is 24 characters in decimal, 8 in hex and 26 in octal and binary. A digit
  // typed at the limit replaces the last one: 123456789 in hex ends as 12345679.
  const char* text;   // the entry when it ended
  // Differs from the entry text when nothing has been typed: the entry is then empty while the
  // field still shows the 0.0000 drawn before it began.
  const char* field;  // the display field when the keys ran out
  // The mode after any conversions. Space steps Dec, Hex, Oct, Bin and back to Dec; Shift+Space
  // steps the other way.
  const char* label;
};
void PrintTo(const EntryCase& c, std::ostream* os) {
  *os << c.name;
}

class CalcEditEntry : public testing::TestWithParam<EntryCase> {};

// The face stands with 0 shown, as at the start of a calculation.
TEST_P(CalcEditEntry, EditsConvertsAndEnds) {
  const EntryCase& c = GetParam();
  Machine m;
  draw_face();
  display_mode = c.mode;
  char shown[DISPLAY_TEXT_SIZE];
  // Draws the starting 0 in the mode set just above, so the mode has to be set first. The cases
  // that leave the entry untouched expect to find this text in the field.
  display_value(0, shown);
  m.script(c.keys);
  char entry[ENTRY_TEXT_SIZE];
  // With no zero byte in the buffer beforehand, the text compares equal only if edit_entry
  // terminates it itself, even when nothing was typed.
  std::memset(entry, 'Z', sizeof entry);
  uint16_t result = edit_entry(entry, c.second_number);
  EXPECT_EQ(result, c.result);
  EXPECT_STREQ(entry, c.text);
  // Enter leaves before the keys run out: the page then is as the entry left it.
  std::string page = m.page_at_end().empty() ? m.page_bytes() : m.page_at_end();
  // Proves that the entry took the whole script; one that ended early would leave keys behind.
  EXPECT_EQ(m.keys_left(), 0u);
  EXPECT_EQ(field_in(page), c.field);
  EXPECT_EQ(label_in(page), c.label);
  EXPECT_EQ(m.cells_changed_outside(), 0);
}

constexpr uint16_t esc = 0x1B;

// After a square or root, Backspace works from the number of characters typed, not from the length
// of the result. 12S shows 144.0000 with a count of 2, so one Backspace leaves 1. 2.000000s has a
// count of 8 but shows the 6 characters 1.4142, so the first Backspace changes nothing and the
// third cuts the text to 5, 1.414. An Overflow on the display does not lose the number: octal
// 400000000 is 2^26, 27 binary digits, yet a further Space from such a state shows the full value
// in decimal.
INSTANTIATE_TEST_SUITE_P(
    Scripts, CalcEditEntry,
    testing::Values(
        EntryCase{"DecDigits", MODE_DEC, 0, "12.5", esc, "12.5", "12.5", "Dec"},
        EntryCase{"DecLimit", MODE_DEC, 0, "1234567890123456789012345", esc,
                  "123456789012345678901235", "123456789012345678901235", "Dec"},
        EntryCase{"HexLimit", MODE_HEX, 0, "123456789", esc, "12345679", "12345679", "Hex"},
        EntryCase{"OctLimit", MODE_OCT, 0, "123456712345671234567123456", esc,
                  "12345671234567123456712346", "12345671234567123456712346", "Oct"},
        EntryCase{"BinLimit", MODE_BIN, 0, "101010101010101010101010101", esc,
                  "10101010101010101010101011", "10101010101010101010101011", "Bin"},
        EntryCase{"HexLeadingZero", MODE_HEX, 0, "0", esc, "", "", "Hex"},
        EntryCase{"HexZeroAfterDigit", MODE_HEX, 0, "A0", esc, "A0", "A0", "Hex"},
        EntryCase{"HexCtrlLetters", MODE_HEX, 0,
                  "\x01\x06"
                  "b",
                  esc, "AF", "AF", "Hex"},
        EntryCase{"DecLetterIgnored", MODE_DEC, 0, "A", esc, "", "0.0000", "Dec"},
        EntryCase{"DecCtrlLetterIgnored", MODE_DEC, 0, "7\x02", esc, "7", "7", "Dec"},
        EntryCase{"OctEightIgnored", MODE_OCT, 0, "189", esc, "1", "1", "Oct"},
        EntryCase{"BinTwoIgnored", MODE_BIN, 0, "120", esc, "10", "10", "Bin"},
        EntryCase{"HexPointIgnored", MODE_HEX, 0, "1.2", esc, "12", "12", "Hex"},
        EntryCase{"FunctionKeyDropped", MODE_DEC, 0, "#5", esc, "5", "5", "Dec"},
        EntryCase{"BackspaceErases", MODE_DEC, 0, "123\b", esc, "12", "12", "Dec"},
        EntryCase{"BackspaceOnEmpty", MODE_DEC, 0, "\b", esc, "", "0.0000", "Dec"},
        EntryCase{"ClearEntry", MODE_DEC, 0, "123e", esc, "", "", "Dec"},
        EntryCase{"ClearThenType", MODE_DEC, 0, "123e4", esc, "4", "4", "Dec"},
        EntryCase{"ClearOnEmpty", MODE_DEC, 0, "e", esc, "", "0.0000", "Dec"},
        EntryCase{"EnterIgnoredInFirst", MODE_DEC, 0, "\r5", esc, "5", "5", "Dec"},
        EntryCase{"EnterEndsSecond", MODE_DEC, 1, "5\r", 0, "5", "5", "Dec"},
        EntryCase{"EnterEndsEmptySecond", MODE_DEC, 1, "\r", 0, "", "0.0000", "Dec"},
        EntryCase{"SpaceDecToHex", MODE_DEC, 0, "255 ", esc, "FF", "FF", "Hex"},
        EntryCase{"SpaceThenDigit", MODE_DEC, 0, "255 1", esc, "FF1", "FF1", "Hex"},
        EntryCase{"ShiftSpaceHexToDec", MODE_HEX, 0, "FF~", esc, "255.0000", "255.0000", "Dec"},
        EntryCase{"ShiftSpaceThenDigit", MODE_HEX, 0, "FF~7", esc, "2557", "2557", "Dec"},
        EntryCase{"SpaceOnTwoTo32", MODE_DEC, 0, "4294967296 ", esc, "0", "0", "Hex"},
        EntryCase{"SpaceOnAllOnes", MODE_DEC, 0, "4294967295 ", esc, "FFFFFFFF", "FFFFFFFF", "Hex"},
        EntryCase{"SpaceOnThreeBillion", MODE_DEC, 0, "3000000000 ", esc, "B2D05E00", "B2D05E00",
                  "Hex"},
        EntryCase{"SpaceOctToBin", MODE_OCT, 0, "777 ", esc, "111111111", "111111111", "Bin"},
        EntryCase{"LongBinStartsAfresh", MODE_OCT, 0, "777 1", esc, "1", "1", "Bin"},
        EntryCase{"SpaceBinWraps", MODE_BIN, 0, "101 ", esc, "5.0000", "5.0000", "Dec"},
        EntryCase{"ShiftSpaceDecWraps", MODE_DEC, 0, "5~", esc, "101", "101", "Bin"},
        EntryCase{"SpaceOnEmptyHex", MODE_HEX, 0, " ", esc, "0", "0", "Oct"},
        EntryCase{"SpaceTooWideForBin", MODE_OCT, 0, "400000000 ", esc, "Overflow", "Overflow",
                  "Bin"},
        EntryCase{"DigitAfterBinOverflowStartsAfresh", MODE_OCT, 0, "400000000 1", esc, "1", "1",
                  "Bin"},
        EntryCase{"BinOverflowKeepsTheValue", MODE_HEX, 0, "FFFFFFFF   ", esc, "4294967295.0000",
                  "4294967295.0000", "Dec"},
        EntryCase{"BinSquareOverflowKeepsTheValue", MODE_BIN, 0, "10000000000000S ", esc,
                  "67108864.0000", "67108864.0000", "Dec"},
        EntryCase{"BackspaceAfterBinOverflowDoesNothing", MODE_OCT, 0, "400000000 \b", esc,
                  "Overflow", "Overflow", "Bin"},
        EntryCase{"SquareDec", MODE_DEC, 0, "12S", esc, "144.0000", "144.0000", "Dec"},
        EntryCase{"SquareHex", MODE_HEX, 0, "FFFFS", esc, "FFFE0001", "FFFE0001", "Hex"},
        EntryCase{"SquareBinTooWide", MODE_BIN, 0, "10000000000000S", esc, "Overflow", "Overflow",
                  "Bin"},
        EntryCase{"RootHex", MODE_HEX, 0, "2s", esc, "1", "1", "Hex"},
        EntryCase{"RootDec", MODE_DEC, 0, "2s", esc, "1.4142", "1.4142", "Dec"},
        EntryCase{"SquareOfEmpty", MODE_DEC, 0, "S", esc, "0.0000", "0.0000", "Dec"},
        EntryCase{"SquareOverflows", MODE_DEC, 0, "99999999999S", esc, "Overflow", "Overflow",
                  "Dec"},
        EntryCase{"DigitAfterSquareStartsAfresh", MODE_DEC, 0, "12S5", esc, "5", "5", "Dec"},
        EntryCase{"ClearAfterSquare", MODE_DEC, 0, "12Se", esc, "", "", "Dec"},
        EntryCase{"ClearAfterSquareOfEmpty", MODE_DEC, 0, "Se", esc, "0.0000", "0.0000", "Dec"},
        EntryCase{"BackspaceAfterSquare", MODE_DEC, 0, "12S\b", esc, "1", "1", "Dec"},
        EntryCase{"BackspaceAfterShorterRootKeepsTheCount", MODE_DEC, 0, "2.000000s\b", esc,
                  "1.4142", "1.4142", "Dec"},
        EntryCase{"BackspacesAfterShorterRootCountFromBefore", MODE_DEC, 0, "2.000000s\b\b\b", esc,
                  "1.414", "1.414", "Dec"},
        EntryCase{"TypingAfterShorterRootShows", MODE_DEC, 0, "2.000000s\b5", esc, "1.41425",
                  "1.41425", "Dec"},
        EntryCase{"HexZeroAfterSquareKeepsResult", MODE_HEX, 0, "FFS0", esc, "FE01", "FE01", "Hex"},
        EntryCase{"HexClearAfterSquareAndZero", MODE_HEX, 0, "FFS0e", esc, "", "", "Hex"},
        EntryCase{"UpperCIsADigitInHex", MODE_HEX, 0, "C", esc, "C", "C", "Hex"},
        EntryCase{"UpperEIsADigitInHex", MODE_HEX, 0, "E", esc, "E", "E", "Hex"},
        EntryCase{"UpperCIgnoredInDec", MODE_DEC, 0, "1C", esc, "1", "1", "Dec"}),
    named_by_name());

// Every key that ends an entry comes back as it is, whatever the entry holds.
TEST(CalcEditEntry, OperatorAndCommandKeysEndTheEntry) {
  for (char key : std::string("+-*/&|x<>cnpq\x1b")) {
    // A fresh Machine for each key keeps one key's script and page from reaching the next round.
    Machine m;
    draw_face();
    m.script(std::string("42") + key);
    char entry[ENTRY_TEXT_SIZE];
    // The cast gives the key as an unsigned byte, so the comparison does not depend on whether
    // char is signed.
    EXPECT_EQ(edit_entry(entry, 1), static_cast<uint8_t>(key)) << key;
    EXPECT_STREQ(entry, "42");
    EXPECT_EQ(m.keys_left(), 0u);
    // An exhausted script also yields Esc, so for the Esc key the result alone could not tell the
    // scripted key from that one.
    EXPECT_FALSE(m.ran_dry()) << key;
  }
}

// Every key that the entry reads is flashed, accepted or not; function keys are not.
TEST(CalcEditEntry, FlashesEachKeyItReads) {
  Machine m;
  draw_face();
  // Hex is needed for the letter keys: their caps are unlit in decimal, and darkening an unlit cap
  // leaves nothing to see.
  display_mode = MODE_HEX;
  m.script("7A#\x02+");
  char entry[ENTRY_TEXT_SIZE];
  EXPECT_EQ(edit_entry(entry, 1), '+');
  // The letter A is recorded as 0x01, the code its cap has in the key table, so a typed A and
  // Ctrl+A look alike here. F1 leaves no trace between it and 0x02.
  EXPECT_EQ(m.flashed(), "7\x01\x02+");
}

// ---- next_command

TEST(CalcNextCommand, ReturnsCommandKeys) {
  // Upper-case C counts as a command here, although inside an entry it is a digit in hex and
  // ignored in decimal.
  for (char key : std::string("\r\x1b &*+-/<>Ccnpqx|")) {
    Machine m;
    m.script(std::string(1, key));
    EXPECT_EQ(next_command(), static_cast<uint8_t>(key)) << key;
    EXPECT_EQ(m.flashed(), "");
  }
}

TEST(CalcNextCommand, PutsOtherKeysBackUnflashed) {
  Machine m;
  m.script("#7");
  // 0 means that no command was found. F1 is used up on the way, while the 7 stays for whoever
  // reads next, so the first digit of a new number is not lost.
  EXPECT_EQ(next_command(), 0);
  EXPECT_EQ(m.flashed(), "");
  // Peeking must leave the key in place, because the read below expects the same 7.
  EXPECT_EQ(peek_key(), 0x0037);
  EXPECT_EQ(read_key(), '7');
}

}  // namespace
