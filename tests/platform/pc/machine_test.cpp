// The machine at start, its memory, the interrupt flag, the x87 word and the emulated clock.
#include <gtest/gtest.h>

#include <ostream>

#include "platform/headless/headless.h"
#include "platform/pc/pc.h"
#include "tests/platform/pc/kind_name.h"

namespace pc {
namespace {

TEST(Memory, AddressesWrapAtOneMegabyte) {
  Headless h;
  pokeb(0xFFFF, 0x0010, 0xA5);  // FFFF0h + 10h is 100000h: the 8086 wraps to 0
  EXPECT_EQ(peekb(0x0000, 0x0000), 0xA5);
  pokeb(0x0000, 0x0000, 0);
  pokeb(0xF000, 0xFFFF, 0x5A);
  EXPECT_EQ(peekb(0xFFFF, 0x000F), 0x5A);  // the same byte, FFFFFh, by another name
}

TEST(Memory, WordsAreLittleEndianAndSegmentsAlias) {
  Headless h;
  pokew(0xB800, 0x0002, 0x1E41);
  EXPECT_EQ(peekb(0xB000, 0x8002), 0x41);
  EXPECT_EQ(peekb(0xB000, 0x8003), 0x1E);
  EXPECT_EQ(peekw(0xB000, 0x8002), 0x1E41);
  // A word at offset FFFFh takes its high byte from offset 0 of the same segment.
  pokew(0x2000, 0xFFFF, 0x1234);
  EXPECT_EQ(peekb(0x2000, 0xFFFF), 0x34);
  EXPECT_EQ(peekb(0x2000, 0x0000), 0x12);
  EXPECT_EQ(peekw(0x2000, 0xFFFF), 0x1234);
}

struct StartCase {
  MachineKind kind;
  uint8_t mode;
  uint16_t page;
};
void PrintTo(const StartCase& c, std::ostream* os) {
  *os << kind_name(c.kind);
}

class StartTest : public testing::TestWithParam<StartCase> {};

TEST_P(StartTest, SetsUpDataAreaPageAndState) {
  Headless first(GetParam().kind);
  // Leave traces that a new start must clear.
  pokeb(kBiosSegment, kBdaKeyboardFlags, 0xFF);
  disable();
  set_control87(0x037F);
  outportb(0x61, 0x33);
  busy_step();
  start(GetParam().kind, &first);

  EXPECT_EQ(machine_kind(), GetParam().kind);
  EXPECT_EQ(front_end(), &first);
  EXPECT_EQ(peekb(kBiosSegment, kBdaVideoMode), GetParam().mode);
  EXPECT_EQ(peekw(kBiosSegment, kBdaColumns), 80);
  EXPECT_EQ(peekw(kBiosSegment, kBdaCursorShape), 0x0607);
  EXPECT_EQ(peekw(kBiosSegment, kBdaCursorPos), 0);
  EXPECT_EQ(peekw(kBiosSegment, kBdaBufferHead), kBdaBufferStart);
  EXPECT_EQ(peekw(kBiosSegment, kBdaBufferTail), kBdaBufferStart);
  EXPECT_EQ(peekb(kBiosSegment, kBdaKeyboardFlags), 0);
  EXPECT_EQ(peekw(kBiosSegment, kBdaPageSize), 4096);
  EXPECT_EQ(peekb(kBiosSegment, kBdaActivePage), 0);
  EXPECT_EQ(peekw(kBiosSegment, kBdaCrtcPort), GetParam().mode == 7 ? 0x3B4 : 0x3D4);
  EXPECT_EQ(peekb(kBiosSegment, kBdaRowsLessOne), 24);
  EXPECT_EQ(peekw(kBiosSegment, kBdaBufferFirst), kBdaBufferStart);
  EXPECT_EQ(peekw(kBiosSegment, kBdaBufferLast), kBdaBufferEnd);
  EXPECT_TRUE(interrupts_enabled());
  EXPECT_EQ(control87(), 0x1332);
  EXPECT_EQ(clock_ns(), 0u);
  size_t count = 1;
  port_log(&count);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(text_page_offset(), GetParam().page);
  for (uint16_t i = 0; i < kPageBytes; i += 2) {
    ASSERT_EQ(peekw(kVideoSegment, static_cast<uint16_t>(GetParam().page + i)), 0x0720) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, StartTest,
                         testing::Values(StartCase{MachineKind::vga_colour, 3, kColourPage},
                                         StartCase{MachineKind::cga_colour, 3, kColourPage},
                                         StartCase{MachineKind::mono, 7, kMonoPage}),
                         KindCaseName());

TEST(InterruptFlag, SaveAndRestoreKeepBitNine) {
  Headless h;
  const uint16_t on = save_flags();
  EXPECT_TRUE(on & 0x0200);
  disable();
  EXPECT_FALSE(interrupts_enabled());
  const uint16_t off = save_flags();
  EXPECT_FALSE(off & 0x0200);
  restore_flags(on);
  EXPECT_TRUE(interrupts_enabled());
  restore_flags(off);
  EXPECT_FALSE(interrupts_enabled());
  enable();
  EXPECT_TRUE(interrupts_enabled());
}

TEST(Clock, BusyStepsRunTheClockAndPaceTheFrontEnd) {
  Headless h;
  for (int i = 0; i < 1000; ++i) busy_step();
  EXPECT_EQ(clock_ns(), 1000 * kBusyStepNs);
  // 3.6 ms of busy waiting: the front end saw the clock three times, the last at 3 ms or later.
  EXPECT_EQ(h.presents(), 3);
  EXPECT_GE(h.paced_ns(), 3000000u);
  EXPECT_LE(h.paced_ns(), clock_ns());
}

TEST(FrontEnd, ADestroyedHeadlessDetachesItself) {
  { Headless h; }
  EXPECT_EQ(front_end(), nullptr);
  Regs regs;
  regs.ax = 0x0000;
  int86(0x16, regs);  // no front end: the wait ends with Esc
  EXPECT_EQ(regs.ax, 0x011B);
  busy_step();
  tty_write("x", 1);
}

}  // namespace
}  // namespace pc
