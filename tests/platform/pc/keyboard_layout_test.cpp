// The US layout's keystroke words for characters, and the headless script built from them.
#include "platform/pc/keyboard_layout.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/headless/headless.h"
#include "platform/pc/pc.h"

namespace pc {
namespace {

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
  uint8_t shift = 0xFF;
  EXPECT_EQ(key_word_for_char(GetParam().c, &shift), GetParam().word);
  EXPECT_EQ(shift, GetParam().shift);
}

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
      return "Char" + std::to_string(static_cast<int>(info.param.c));
    });

TEST(KeyWordForChar, EveryPrintableCharacterHasAKeyCarryingIt) {
  for (int c = 0x20; c < 0x7F; ++c) {
    const uint16_t word = key_word_for_char(static_cast<unsigned char>(c), nullptr);
    EXPECT_EQ(low(word), c) << c;
    EXPECT_NE(high(word), 0) << c;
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
  EXPECT_FALSE(h.ran_dry());
  EXPECT_EQ(h.wait_key().word, kKeyEsc);
  EXPECT_TRUE(h.ran_dry());
  KeyEvent none{};
  EXPECT_FALSE(h.poll_key(none));
}

}  // namespace
}  // namespace pc
