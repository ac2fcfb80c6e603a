// The BIOS services through the register block and the keyboard interrupt.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/pc/pc.h"
#include "tests/platform/pc/kind_name.h"

namespace pc {
namespace {

// Drives the emulated BIOS as a program would, by loading registers and calling int86, and as the
// keyboard would, through keyboard_interrupt. A Headless object is the machine under test and also
// supplies scripted keys. Keys travel from the interrupt or the front end into a ring buffer in
// the BIOS data area, and interrupt 16h takes them out at the head. The small helpers read the
// ring's head and tail and the shift flags straight from that memory, so the tests check the state
// as well as the returned registers.
uint16_t head() {
  return peekw(kBiosSegment, kBdaBufferHead);
}
uint16_t tail() {
  return peekw(kBiosSegment, kBdaBufferTail);
}
uint8_t flags() {
  return peekb(kBiosSegment, kBdaKeyboardFlags);
}

struct VideoCase {
  MachineKind kind;
  uint8_t mode;
  uint16_t bx_after_ega_call;
};
void PrintTo(const VideoCase& c, std::ostream* os) {
  *os << kind_name(c.kind);
}

class VideoServices : public testing::TestWithParam<VideoCase> {};

TEST_P(VideoServices, ModeAndEgaInformation) {
  Headless h(GetParam().kind);
  Regs mode;
  mode.ax = 0x0F00;
  // BX starts non-zero so that the zero expected in its high byte, the display page, must come
  // from the call.
  mode.bx = 0x1234;
  int86(0x10, mode);
  // The answer holds the column count in AH and the mode in AL, so 80 columns in mode 3 is 0x5003.
  EXPECT_EQ(mode.ax, make_word(80, GetParam().mode));
  EXPECT_EQ(high(mode.bx), 0);

  Regs ega;
  ega.ax = 0x1200;
  // BL = 10h asks for EGA information. A machine without an EGA BIOS leaves BX as it was, which is
  // how a program tells them apart; the VGA case changes it to 0x0003.
  ega.bx = 0x0010;
  int86(0x10, ega);
  EXPECT_EQ(ega.bx, GetParam().bx_after_ega_call);
}

INSTANTIATE_TEST_SUITE_P(Kinds, VideoServices,
                         testing::Values(VideoCase{MachineKind::vga_colour, 3, 0x0003},
                                         VideoCase{MachineKind::cga_colour, 3, 0x0010},
                                         VideoCase{MachineKind::mono, 7, 0x0010}),
                         KindCaseName());

TEST(VideoServices, CursorTypeIsKeptInTheDataAreaAndLogged) {
  Headless h;
  Regs regs;
  regs.ax = 0x0100;
  regs.cx = 0x2000;
  int86(0x10, regs);
  regs.cx = 0x0607;
  int86(0x10, regs);
  // The data area holds just the latest shape, while the log below keeps both in the order they
  // were set.
  EXPECT_EQ(peekw(kBiosSegment, kBdaCursorShape), 0x0607);
  size_t count = 0;
  const uint16_t* log = cursor_shape_log(&count);
  ASSERT_EQ(count, 2u);
  EXPECT_EQ(log[0], 0x2000);
  EXPECT_EQ(log[1], 0x0607);
}

TEST(VideoServices, UnknownCallsLeaveRegisters) {
  Headless h;
  Regs regs;
  regs.ax = 0x0E41;  // teletype output: the program never asks for it
  regs.bx = 7;
  regs.cx = 9;
  int86(0x10, regs);
  int86(0x21, regs);
  EXPECT_EQ(regs.ax, 0x0E41);
  EXPECT_EQ(regs.bx, 7);
  EXPECT_EQ(regs.cx, 9);
  // 0x0720 is a blank with attribute 7: the 'A' passed in AL was not drawn.
  EXPECT_EQ(peekw(kVideoSegment, kColourPage), 0x0720);
}

TEST(KeyboardInterrupt, EntersAtTheTailAndSetsShiftBits) {
  Headless h;
  pokeb(kBiosSegment, kBdaKeyboardFlags, kNumLock);
  // A key word has the scan code in the high byte and the character in the low one: 1Eh and 'A'.
  EXPECT_TRUE(keyboard_interrupt(0x1E41, kLeftShift));
  EXPECT_EQ(peekw(kBiosSegment, kBdaBufferStart), 0x1E41);
  EXPECT_EQ(tail(), kBdaBufferStart + 2);
  EXPECT_EQ(flags(), kNumLock | kLeftShift);  // only bits 0-3 follow the key
  // With no shift key down the low bits are cleared again, while Num Lock, a higher bit, survives.
  EXPECT_TRUE(keyboard_interrupt(0x1E61, 0));
  EXPECT_EQ(flags(), kNumLock);
}

TEST(KeyboardInterrupt, HeldWhileInterruptsAreOff) {
  Headless h;
  disable();
  // The result is true although nothing is in the buffer yet: the key is held and enters, along
  // with its shift state, when interrupts come back on.
  EXPECT_TRUE(keyboard_interrupt(0x2E63, kCtrl));
  EXPECT_EQ(tail(), head());
  EXPECT_EQ(flags(), 0);
  enable();
  EXPECT_EQ(tail(), kBdaBufferStart + 2);
  EXPECT_EQ(peekw(kBiosSegment, kBdaBufferStart), 0x2E63);
  EXPECT_EQ(flags(), kCtrl);

  disable();
  const uint16_t off = save_flags();
  keyboard_interrupt(0x1C0D, 0);
  restore_flags(off);  // still off: still held
  EXPECT_EQ(tail(), kBdaBufferStart + 2);
  // Bit 9 of 0x0202 is the interrupt flag, so restoring this value turns interrupts on and lets
  // the held key in.
  restore_flags(0x0202);
  EXPECT_EQ(tail(), kBdaBufferStart + 4);
}

TEST(KeyboardInterrupt, FifteenKeysAtMost) {
  Headless h;
  // The ring has 16 slots but holds 15 keys: one slot stays free, because head equal to tail has
  // to mean empty.
  for (int i = 0; i < 15; ++i) EXPECT_TRUE(keyboard_interrupt(make_word(2, '0' + i), 0)) << i;
  EXPECT_FALSE(keyboard_interrupt(0x1E61, 0));
  EXPECT_EQ(head(), kBdaBufferStart);
  EXPECT_EQ(tail(), kBdaBufferEnd - 2);
  EXPECT_EQ(peekw(kBiosSegment, kBdaBufferEnd - 2), 0);  // the free slot stayed free
}

// Keys typed into a full buffer are dropped with one beep for the burst; once a key fits again,
// the next burst beeps again. Interrupts off, the held keys overflow the same way.
TEST(KeyboardInterrupt, AKeyThatDoesNotFitBeepsOncePerBurst) {
  Headless h;
  for (int i = 0; i < 15; ++i) keyboard_interrupt(make_word(2, '0' + i), 0);
  EXPECT_EQ(h.speaker_ons(), 0);
  // The 500 refused keys form one burst and switch the speaker on once.
  for (int i = 0; i < 500; ++i) EXPECT_FALSE(keyboard_interrupt(0x1E61, 0));
  EXPECT_EQ(h.speaker_ons(), 1);
  Regs regs;
  regs.ax = 0x0000;
  int86(0x16, regs);
  EXPECT_EQ(regs.ax, make_word(2, '0'));
  // The read freed one slot, and this key fills it. That ends the burst, so the next refusal beeps
  // again and the one after it stays silent.
  EXPECT_TRUE(keyboard_interrupt(0x1E61, 0));
  EXPECT_FALSE(keyboard_interrupt(0x1E61, 0));
  EXPECT_FALSE(keyboard_interrupt(0x1E61, 0));
  EXPECT_EQ(h.speaker_ons(), 2);

  Headless fresh;
  disable();
  // Of the 40 keys, 16 are held and the rest are dropped with one beep. On enable, 15 of them fill
  // the ring and the last does not fit, which gives the second beep.
  for (int i = 0; i < 40; ++i) keyboard_interrupt(0x1E61, 0);
  EXPECT_EQ(fresh.speaker_ons(), 1);
  enable();
  EXPECT_EQ(tail(), kBdaBufferEnd - 2);  // 15 of the 16 held keys fitted
  EXPECT_EQ(fresh.speaker_ons(), 2);
}

TEST(KeyboardServices, CheckLeavesTheKeyAndReadRemovesIt) {
  Headless h;
  Regs regs;
  // Starts as false, so the true expected below must be set by the call; it reports that no key is
  // waiting.
  bool none = false;
  regs.ax = 0x0100;
  int86(0x16, regs, &none);
  EXPECT_TRUE(none);

  keyboard_interrupt(0x1C0D, 0);
  regs.ax = 0x0100;
  int86(0x16, regs, &none);
  EXPECT_FALSE(none);
  EXPECT_EQ(regs.ax, 0x1C0D);
  // The check returned the key but left the head where it was, so the read that follows gets the
  // same key.
  EXPECT_EQ(head(), kBdaBufferStart);

  regs.ax = 0x0000;
  int86(0x16, regs);
  EXPECT_EQ(regs.ax, 0x1C0D);
  EXPECT_EQ(head(), tail());
  EXPECT_EQ(h.presents(), 0);  // a waiting key needs no wait
}

TEST(KeyboardServices, ReadWaitsForTheFrontEndWithItsShiftState) {
  Headless h;
  h.key(0x3920, kRightShift);
  // The same key with another shift state: the flags after each read show which of the two events
  // was taken.
  h.key(0x3920, 0);
  disable();  // the BIOS enables interrupts while it waits, and gives the caller's flag back
  Regs regs;
  regs.ax = 0x0000;
  int86(0x16, regs);
  EXPECT_EQ(regs.ax, 0x3920);
  // The second event would have cleared this bit, so the read took one key from the front end and
  // no more.
  EXPECT_EQ(flags(), kRightShift);
  EXPECT_FALSE(interrupts_enabled());
  enable();
  regs.ax = 0x0000;
  int86(0x16, regs);
  EXPECT_EQ(flags(), 0);
  EXPECT_EQ(h.keys_left(), 0u);
  EXPECT_FALSE(h.ran_dry());
}

TEST(KeyboardServices, ReadTakesTheBufferBeforeTheFrontEnd) {
  Headless h;
  h.key(0x1E61, 0);
  keyboard_interrupt(0x3B00, 0);
  Regs regs;
  regs.ax = 0x0000;
  int86(0x16, regs);
  EXPECT_EQ(regs.ax, 0x3B00);
  EXPECT_EQ(h.keys_left(), 1u);
}

// A front end with keys already typed: the check asks it once when the buffer is empty.
class TypedAhead : public Headless {
 public:
  // Counts each call, even one that finds nothing, so a test can tell how often the front end was
  // asked.
  bool poll_key(KeyEvent& key) override {
    ++polls;
    if (ready.empty()) return false;
    key = ready.front();
    ready.erase(ready.begin());
    return true;
  }
  std::vector<KeyEvent> ready;
  int polls = 0;
};

TEST(KeyboardServices, CheckTakesOneTypedAheadKeyWhenTheBufferIsEmpty) {
  TypedAhead h;
  h.ready = {{0x3920, kLeftShift}, {0x1E61, 0}};
  Regs regs;
  bool none = true;
  regs.ax = 0x0100;
  int86(0x16, regs, &none);
  EXPECT_FALSE(none);
  EXPECT_EQ(regs.ax, 0x3920);
  EXPECT_EQ(flags(), kLeftShift);
  regs.ax = 0x0100;
  int86(0x16, regs, &none);  // a key is waiting: the front end is not asked
  // Still one poll after two checks, so the second key stays with the front end and its empty
  // shift state has not replaced the first one's.
  EXPECT_EQ(h.polls, 1);
  EXPECT_EQ(tail(), kBdaBufferStart + 2);
}

TEST(KeyboardServices, AnEmptyScriptEndsWithEsc) {
  Headless h;
  Regs regs;
  regs.ax = 0x0000;
  int86(0x16, regs);
  // 0x011B is the Esc key, scan code 1 and character 1Bh, so a program still waiting for input
  // gets an answer when the script has run out.
  EXPECT_EQ(regs.ax, 0x011B);
  EXPECT_TRUE(h.ran_dry());
}

TEST(KeyboardServices, HeadAndTailWrapAtTheBufferEnd) {
  Headless h;
  // Both pointers are set to the ring's last slot. Equal pointers mean empty, and storing or
  // taking one key there must move each back to the start.
  pokew(kBiosSegment, kBdaBufferHead, 0x3C);
  pokew(kBiosSegment, kBdaBufferTail, 0x3C);
  keyboard_interrupt(0x1E61, 0);
  EXPECT_EQ(tail(), kBdaBufferStart);
  Regs regs;
  regs.ax = 0x0000;
  int86(0x16, regs);
  EXPECT_EQ(regs.ax, 0x1E61);
  EXPECT_EQ(head(), kBdaBufferStart);
}

}  // namespace
}  // namespace pc
