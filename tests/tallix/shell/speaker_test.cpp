// The beep: timer channel 2 programmed, the speaker gated on for a busy wait, then off.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "platform/pc/pc.h"
#include "platform/headless/headless.h"
#include "tallix/screen.h"

namespace {

std::vector<pc::PortAccess> port_accesses() {
  size_t count = 0;
  const pc::PortAccess* log = pc::port_log(&count);
  return std::vector<pc::PortAccess>(log, log + count);
}

TEST(Beep, ProgramsDivisor2050AndPutsPort61Back) {
  pc::Headless h;
  detect_adapter();
  pc::outportb(0x61, 0x4C);  // other bits of the port that the beep must keep
  pc::clear_port_log();
  beep();
  EXPECT_EQ(pc::timer2_divisor(), 2050);
  EXPECT_EQ(pc::inportb(0x61), 0x4C);
  EXPECT_EQ(h.speaker_ons(), 1);
  const std::vector<pc::PortAccess> expected = {
      {0x43, 0xB6, true}, {0x42, 0x02, true}, {0x42, 0x08, true}, {0x61, 0x4C, false},
      {0x61, 0x4F, true}, {0x61, 0x4C, true}, {0x61, 0x4C, false}};
  EXPECT_EQ(port_accesses(), expected);
}

TEST(Beep, LastsFiveTimes2900BusyPasses) {
  pc::Headless h;
  beep();
  EXPECT_EQ(pc::clock_ns(), 5u * 2900u * pc::kBusyStepNs);
  EXPECT_GT(h.presents(), 0);  // the front end kept up during the wait
}

struct ToneCase {
  uint16_t tone, divisor;
};
void PrintTo(const ToneCase& c, std::ostream* os) {
  *os << "tone " << c.tone;
}

class SpeakerTone : public testing::TestWithParam<ToneCase> {};

TEST_P(SpeakerTone, DivisorIsTheQuotient) {
  pc::Headless h;
  speaker_tone(1, GetParam().tone);
  EXPECT_EQ(pc::timer2_divisor(), GetParam().divisor);
  EXPECT_EQ(pc::inportb(0x61) & 0x03, 0);
}

// Tones below 21 would need a divisor over 16 bits (and 0 none at all): they sound the lowest.
INSTANTIATE_TEST_SUITE_P(Tones, SpeakerTone,
                         testing::Values(ToneCase{649, 2050}, ToneCase{21, 63380},
                                         ToneCase{65535, 20}, ToneCase{20, 63380},
                                         ToneCase{0, 63380}));

}  // namespace
