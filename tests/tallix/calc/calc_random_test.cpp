// A long seeded stream of keys: every run ends, nothing is drawn outside the face, and the screen,
// Num Lock and the x87 control word are put back after each run.
#include <random>

#include "tallix/calc_engine.h"
#include "tallix/tallix.h"
#include "tests/tallix/calc/calc_support.h"

namespace {

using namespace calc_test;

// Digits often, every command and operator, keys the calculator ignores, Shift+Space ('~'), F1
// ('#'), Ctrl+A-F, and now and then a key that leaves.
std::string random_keys(uint32_t seed, int count) {
  const std::string common = "0123456789ABCDEF0123456789.";
  const std::string commands =
      "+-*/&|x<>nSsepc \r\b~#C\x01\x02\x03\x04\x05\x06"
      "abgYz!";
  std::mt19937 random(seed);
  std::string keys;
  for (int i = 0; i < count; ++i) {
    uint32_t pick = random() % 100;
    if (pick < 55) {
      keys += common[random() % common.size()];
    } else if (pick < 99) {
      keys += commands[random() % commands.size()];
    } else {
      keys += random() % 2 ? 'q' : '\x1b';
    }
  }
  return keys;
}

class CalcRandom : public testing::TestWithParam<uint32_t> {};

TEST_P(CalcRandom, EveryRunEndsAndDrawsOnlyTheFace) {
  InTempDir dir;
  Machine m;
  m.script(random_keys(GetParam(), 2000));
  int runs = 0;
  while (m.keys_left() > 0 && runs < 1000) {
    int16_t result = run_calculator();
    EXPECT_TRUE(result == 0 || result == 1);
    EXPECT_EQ(m.page_bytes(), m.page_before()) << "run " << runs;
    EXPECT_EQ(pc::control87(), 0x1332);
    EXPECT_EQ(pc::peekb(pc::kBiosSegment, pc::kBdaKeyboardFlags) & pc::kNumLock, 0);
    ++runs;
  }
  EXPECT_EQ(m.keys_left(), 0u);
  EXPECT_EQ(m.cells_changed_outside(), 0);
  EXPECT_GE(display_mode, 0);
  EXPECT_LE(display_mode, 3);
}

INSTANTIATE_TEST_SUITE_P(Seeds, CalcRandom, testing::Values(1u, 6u, 1987u));

}  // namespace
