// The CRT status ports, the timer's channel 2 and the speaker gate.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/pc/pc.h"
#include "tests/platform/pc/kind_name.h"

namespace pc {
namespace {

// A wait as a program makes it: out of the current retrace, then into the next one.
int wait_for_retrace(uint16_t port) {
  // The read that ends each loop is not counted inside it, so two are added at the end.
  int reads = 0;
  while (inportb(port) & 1) ++reads;
  while (!(inportb(port) & 1)) ++reads;
  return reads + 2;
}

// The colour adapters answer at 3DAh and the mono one at 3BAh; the other address belongs to no
// adapter on that machine.
struct PortCase {
  MachineKind kind;
  uint16_t own, other;
};
void PrintTo(const PortCase& c, std::ostream* os) {
  *os << kind_name(c.kind);
}

class StatusPort : public testing::TestWithParam<PortCase> {};

TEST_P(StatusPort, RetraceBitComesAndGoesAndEachWaitCountsOnce) {
  Headless h(GetParam().kind);
  // The limit keeps the emulated retrace quick: a full wait must take fewer than 10 reads. Each
  // wait goes through one start of the retrace, hence seven starts for seven waits.
  for (int wait = 0; wait < 7; ++wait) EXPECT_LT(wait_for_retrace(GetParam().own), 10);
  EXPECT_EQ(retrace_starts_seen(), 7u);
  bool seen[2] = {false, false};
  // Bit 0 picks the slot, so ten reads in a row must show both states.
  for (int i = 0; i < 10; ++i) seen[inportb(GetParam().own) & 1] = true;
  EXPECT_TRUE(seen[0] && seen[1]);
  EXPECT_EQ(inportb(GetParam().other), 0xFF);  // nothing answers there
}

INSTANTIATE_TEST_SUITE_P(Kinds, StatusPort,
                         testing::Values(PortCase{MachineKind::vga_colour, 0x3DA, 0x3BA},
                                         PortCase{MachineKind::cga_colour, 0x3DA, 0x3BA},
                                         PortCase{MachineKind::mono, 0x3BA, 0x3DA}),
                         KindCaseName());

TEST(StatusPort, ReadsAreNotLogged) {
  Headless h;
  for (int i = 0; i < 5; ++i) inportb(0x3DA);
  // The count starts at 1 so that a port_log call that does not write it fails the test.
  size_t count = 1;
  port_log(&count);
  EXPECT_EQ(count, 0u);
}

TEST(Timer, ChannelTwoTakesLowThenHighByte) {
  Headless h;
  // B6h selects channel 2 with the low byte sent first. The bytes 02h and 08h then make 0802h, and
  // the next pair replaces the divisor without a new control word.
  outportb(0x43, 0xB6);
  outportb(0x42, 0x02);
  EXPECT_EQ(timer2_divisor(), 0);  // half a count loads nothing
  outportb(0x42, 0x08);
  EXPECT_EQ(timer2_divisor(), 0x0802);
  outportb(0x42, 0x34);
  outportb(0x42, 0x12);
  EXPECT_EQ(timer2_divisor(), 0x1234);
  outportb(0x43, 0x36);  // channel 0: channel 2 keeps its count
  EXPECT_EQ(timer2_divisor(), 0x1234);
}

TEST(Speaker, Port61GatesTheSpeakerAndEveryAccessIsLogged) {
  Headless h;
  const uint8_t gate = inportb(0x61);
  // The speaker sounds when bits 0 and 1 are both set. speaker_ons counts changes from silent to
  // sounding, so the repeated write adds nothing, while closing the gate and opening it again adds
  // one.
  outportb(0x61, gate | 0x01);  // timer gate alone: silent
  EXPECT_EQ(h.speaker_ons(), 0);
  outportb(0x61, gate | 0x03);
  outportb(0x61, gate | 0x03);
  EXPECT_EQ(h.speaker_ons(), 1);
  EXPECT_EQ(inportb(0x61), gate | 0x03);
  outportb(0x61, gate);
  outportb(0x61, gate | 0x03);
  EXPECT_EQ(h.speaker_ons(), 2);

  // The seven entries are the first read, three writes, the read inside the check and two more
  // writes, in that order. Entry 2 is therefore the first write that turns the speaker on.
  size_t count = 0;
  const PortAccess* log = port_log(&count);
  const std::vector<PortAccess> seen(log, log + count);
  ASSERT_EQ(seen.size(), 7u);
  EXPECT_FALSE(seen[0].write);
  EXPECT_EQ(seen[0].port, 0x61);
  EXPECT_EQ(seen[0].value, gate);
  EXPECT_TRUE(seen[2].write);
  EXPECT_EQ(seen[2].value, gate | 0x03);
  clear_port_log();
  port_log(&count);
  EXPECT_EQ(count, 0u);
}

TEST(Speaker, OtherPortsAreIgnored) {
  Headless h;
  // A port that is not emulated reads as FFh, and neither the write nor the read reaches the log.
  outportb(0x80, 0x12);
  EXPECT_EQ(inportb(0x80), 0xFF);
  size_t count = 1;
  port_log(&count);
  EXPECT_EQ(count, 0u);
}

}  // namespace
}  // namespace pc
