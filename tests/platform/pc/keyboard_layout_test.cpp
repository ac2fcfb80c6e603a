// The US layout's keystroke words for characters, and the headless script built from them.
#include "platform/pc/keyboard_layout.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/headless/headless.h"
#include "platform/pc/pc.h"

namespace pc {
namespace {

// Checks tables of characters and keys against 16-bit keystroke words, in which the high byte is
// the key's scan code and the low byte its character. The low byte is 0 for a keystroke without a
// character, and a whole word of 0 means that there is no such keystroke. The tables cover plain
// characters, Ctrl and Alt combinations, function keys, cursor keys and the keypad. The last test
// sends text through the headless front end and expects the same words back as key events.
struct CharCase {
  unsigned char c;
  uint16_t word;
  uint8_t shift;
};
void PrintTo(const CharCase& c, std::ostream* os) {
  *os << testing::PrintToString(c.c);
}

class KeyWordForChar : public testing::TestWithParam<CharCase> {};

TEST_P(KeyWordForChar, GivesTheKeyAndItsShift) {
  // Starts at a value that no case expects, so a call that left the shift unwritten would fail,
  // even for a character without a key.
  uint8_t shift = 0xFF;
  EXPECT_EQ(key_word_for_char(GetParam().c, &shift), GetParam().word);
  EXPECT_EQ(shift, GetParam().shift);
}

// One key serves several characters: 'a', 'A' and 01h all have scan code 1Eh and differ in the low
// byte and the shift. Backspace, Tab and Esc lie among the control codes but come from their own
// keys without Ctrl. A line feed gives the same word as a carriage return, and 00h and B3h have no
// key.
INSTANTIATE_TEST_SUITE_P(
    UsLayout, KeyWordForChar,
    testing::Values(
        CharCase{'a', 0x1E61, 0}, CharCase{'A', 0x1E41, kLeftShift}, CharCase{'c', 0x2E63, 0},
        CharCase{'m', 0x326D, 0}, CharCase{'z', 0x2C7A, 0}, CharCase{'Y', 0x1559, kLeftShift},
        CharCase{'1', 0x0231, 0}, CharCase{'0', 0x0B30, 0}, CharCase{'!', 0x0221, kLeftShift},
        CharCase{'@', 0x0340, kLeftShift}, CharCase{'+', 0x0D2B, kLeftShift},
        CharCase{'-', 0x0C2D, 0}, CharCase{'/', 0x352F, 0}, CharCase{'?', 0x353F, kLeftShift},
        CharCase{'~', 0x297E, kLeftShift}, CharCase{'"', 0x2822, kLeftShift},
        CharCase{' ', 0x3920, 0}, CharCase{'\r', 0x1C0D, 0}, CharCase{'\n', 0x1C0D, 0},
        CharCase{0x1B, 0x011B, 0}, CharCase{0x08, 0x0E08, 0}, CharCase{0x09, 0x0F09, 0},
        CharCase{0x01, 0x1E01, kCtrl}, CharCase{0x06, 0x2106, kCtrl}, CharCase{0x1A, 0x2C1A, kCtrl},
        CharCase{0x7F, 0x0E7F, kCtrl}, CharCase{0x00, 0, 0}, CharCase{0xB3, 0, 0}),
    [](const testing::TestParamInfo<CharCase>& info) {
      // Test names may hold only letters, digits and underscores, so the code is used instead of
      // the character: '!' becomes Char33.
      return "Char" + std::to_string(static_cast<int>(info.param.c));
    });

// Also shows that a null shift pointer is accepted when only the word is wanted.
TEST(KeyWordForChar, EveryPrintableCharacterHasAKeyCarryingIt) {
  for (int c = 0x20; c < 0x7F; ++c) {
    const uint16_t word = key_word_for_char(static_cast<unsigned char>(c), nullptr);
    EXPECT_EQ(low(word), c) << c;
    EXPECT_NE(high(word), 0) << c;
  }
}

struct ComboCase {
  unsigned char c;
  uint16_t ctrl, alt;  // the words with Ctrl and with Alt held
};
void PrintTo(const ComboCase& c, std::ostream* os) {
  *os << testing::PrintToString(c.c);
}

class CtrlAndAlt : public testing::TestWithParam<ComboCase> {};

TEST_P(CtrlAndAlt, GiveTheBiosWordsOfTheKey) {
  EXPECT_EQ(ctrl_key_word(GetParam().c), GetParam().ctrl);
  EXPECT_EQ(alt_key_word(GetParam().c), GetParam().alt);
}

// The character only picks the key, so '!' gives the same words as '1'. Ctrl with a letter keeps
// its low five bits: 'q' is 71h, which gives 11h under scan code 10h. Alt with a letter clears the
// low byte, while Alt with a digit has scan codes of its own, from 78h for '1' to 81h for '0'.
INSTANTIATE_TEST_SUITE_P(
    UsLayout, CtrlAndAlt,
    testing::Values(
        ComboCase{'a', 0x1E01, 0x1E00}, ComboCase{'A', 0x1E01, 0x1E00},
        ComboCase{'c', 0x2E03, 0x2E00}, ComboCase{'q', 0x1011, 0x1000},
        ComboCase{'z', 0x2C1A, 0x2C00}, ComboCase{'m', 0x320D, 0x3200}, ComboCase{'1', 0, 0x7800},
        ComboCase{'!', 0, 0x7800}, ComboCase{'2', 0x0300, 0x7900}, ComboCase{'@', 0x0300, 0x7900},
        ComboCase{'6', 0x071E, 0x7D00}, ComboCase{'9', 0, 0x8000}, ComboCase{'0', 0, 0x8100},
        ComboCase{'-', 0x0C1F, 0x8200}, ComboCase{'_', 0x0C1F, 0x8200}, ComboCase{'=', 0, 0x8300},
        ComboCase{'+', 0, 0x8300}, ComboCase{'\\', 0x2B1C, 0}, ComboCase{'[', 0x1A1B, 0},
        ComboCase{']', 0x1B1D, 0}, ComboCase{';', 0, 0}, ComboCase{'/', 0, 0},
        ComboCase{' ', 0, 0x3920}, ComboCase{0x01, 0, 0}, ComboCase{0xE9, 0, 0}),
    [](const testing::TestParamInfo<ComboCase>& info) {
      return "Char" + std::to_string(static_cast<int>(info.param.c));
    });

// Alt wins over Ctrl, and Ctrl over Shift, so all three together give the Alt row. Within a row
// the scan codes run on: plain F1 is 3Bh and F10 is nine higher, 44h.
TEST(FunctionKeys, EachShiftStateHasItsRow) {
  const struct {
    uint8_t bits;
    uint16_t f1, f10;
  } rows[] = {
      {0, 0x3B00, 0x4400},
      {kLeftShift, 0x5400, 0x5D00},
      {kRightShift, 0x5400, 0x5D00},
      {kCtrl, 0x5E00, 0x6700},
      {kAlt, 0x6800, 0x7100},
      {static_cast<uint8_t>(kAlt | kCtrl | kLeftShift), 0x6800, 0x7100},
      {static_cast<uint8_t>(kCtrl | kLeftShift), 0x5E00, 0x6700},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.bits);
    EXPECT_EQ(function_key_word(1, row.bits), row.f1);
    EXPECT_EQ(function_key_word(10, row.bits), row.f10);
    EXPECT_EQ(function_key_word(0, row.bits), 0);
    EXPECT_EQ(function_key_word(11, row.bits), 0);  // F11 and F12 need the enhanced service
  }
}

// Up and Del have no separate Ctrl word here and come back unchanged.
TEST(CursorKeys, CtrlMovesSomeToWordsOfTheirOwn) {
  const struct {
    uint16_t word, ctrl;
  } keys[] = {
      {kKeyHome, 0x7700}, {kKeyEnd, 0x7500},  {kKeyLeft, 0x7300}, {kKeyRight, 0x7400},
      {kKeyPgUp, 0x8400}, {kKeyPgDn, 0x7600}, {kKeyUp, kKeyUp},   {kKeyDel, kKeyDel},
  };
  for (const auto& key : keys) EXPECT_EQ(ctrl_cursor_key_word(key.word), key.ctrl) << key.word;
}

// Num Lock changes the word but not the key: '7' types 4737h with it and is Home without it. The
// '5' gives nothing without Num Lock, and a character that is not on the keypad gives 0 either
// way.
TEST(Keypad, DigitsAreCursorKeysWithoutNumLockAndSignsAlwaysType) {
  const struct {
    char key;
    uint16_t num_lock, cursor;
  } keys[] = {
      {'7', 0x4737, kKeyHome}, {'0', 0x5230, kKeyIns},       {'.', 0x532E, kKeyDel},
      {'5', 0x4C35, 0},        {'+', 0x4E2B, 0x4E2B},        {'/', 0x352F, 0x352F},
      {'=', 0x0D3D, 0x0D3D},   {'\r', kKeyEnter, kKeyEnter}, {'a', 0, 0},
  };
  for (const auto& key : keys) {
    SCOPED_TRACE(key.key);
    EXPECT_EQ(keypad_key_word(key.key, true), key.num_lock);
    EXPECT_EQ(keypad_key_word(key.key, false), key.cursor);
  }
}

TEST(Headless, TypeScriptsEachCharacterWithItsShift) {
  Headless h;
  h.type("cY+\n");
  EXPECT_EQ(h.keys_left(), 4u);
  const KeyEvent c = h.wait_key();
  const KeyEvent y = h.wait_key();
  const KeyEvent plus = h.wait_key();
  const KeyEvent enter = h.wait_key();
  EXPECT_EQ(c.word, 0x2E63);
  EXPECT_EQ(c.shift_bits, 0);
  EXPECT_EQ(y.word, 0x1559);
  EXPECT_EQ(y.shift_bits, kLeftShift);
  EXPECT_EQ(plus.word, 0x0D2B);
  EXPECT_EQ(enter.word, kKeyEnter);
  // Has to come before the next wait: taking the last scripted key does not count as running dry,
  // but waiting for one more does, and that wait ends with Esc.
  EXPECT_FALSE(h.ran_dry());
  EXPECT_EQ(h.wait_key().word, kKeyEsc);
  EXPECT_TRUE(h.ran_dry());
  KeyEvent none{};
  // Unlike a wait, a poll of the empty script reports no key instead of making up an Esc.
  EXPECT_FALSE(h.poll_key(none));
}

}  // namespace
}  // namespace pc
