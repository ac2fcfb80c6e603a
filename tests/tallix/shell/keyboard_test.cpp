// Keys through the BIOS: peeking, reading, pushing into the buffer, and the flag byte.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/pc/keyboard_layout.h"
#include "platform/pc/pc.h"
#include "platform/headless/headless.h"
#include "tallix/screen.h"

namespace {

// Checks the key functions against the BIOS data area, reading and writing its words directly. The
// buffer is a ring of sixteen two-byte slots at offsets 0x1E to 0x3C: keys are taken at the head
// and added at the tail, and equal pointers mean empty, so at most fifteen keys fit.
// keyboard_interrupt puts a key there at once, while h.key and h.type script keys that arrive when
// the program waits.
uint16_t head() {
  return pc::peekw(pc::kBiosSegment, pc::kBdaBufferHead);
}
uint16_t tail() {
  return pc::peekw(pc::kBiosSegment, pc::kBdaBufferTail);
}
// Moves the pointers only; the slots keep what they held. Both values must be even offsets from
// 0x1E to 0x3C.
void set_head_tail(uint16_t head, uint16_t tail) {
  pc::pokew(pc::kBiosSegment, pc::kBdaBufferHead, head);
  pc::pokew(pc::kBiosSegment, pc::kBdaBufferTail, tail);
}
uint8_t flags() {
  return pc::peekb(pc::kBiosSegment, pc::kBdaKeyboardFlags);
}
void set_flags(uint8_t value) {
  pc::pokeb(pc::kBiosSegment, pc::kBdaKeyboardFlags, value);
}

// Head, tail and the sixteen slots.
std::string buffer_bytes() {
  // Starting at the head word takes in both pointers, so a comparison shows a moved pointer as
  // well as an overwritten slot.
  std::string bytes;
  for (uint16_t offset = pc::kBdaBufferHead; offset < pc::kBdaBufferEnd; ++offset) {
    bytes += static_cast<char>(pc::peekb(pc::kBiosSegment, offset));
  }
  return bytes;
}

class Keyboard : public testing::Test {
 protected:
  // The member h is constructed before this body runs, so detect_adapter finds a machine.
  Keyboard() { detect_adapter(); }
  pc::Headless h;
};

// read_key gives the character alone when there is one, 0x0D for Enter, and the whole word when
// the low byte is zero, 0x3B00 for F1.
TEST_F(Keyboard, PeekGivesTheWholeWordAndReadTheCharacter) {
  EXPECT_EQ(peek_key(), 0);
  pc::keyboard_interrupt(pc::kKeyEnter, 0);
  pc::keyboard_interrupt(pc::kKeyF1, 0);
  EXPECT_EQ(peek_key(), 0x1C0D);
  EXPECT_EQ(peek_key(), 0x1C0D);  // still waiting
  EXPECT_EQ(read_key(), 0x0D);
  EXPECT_EQ(read_key(), 0x3B00);
  EXPECT_EQ(peek_key(), 0);
  EXPECT_EQ(h.presents(), 0);
}

TEST_F(Keyboard, ReadWaitsForTheUser) {
  h.key(pc::kKeyHome);
  h.type("c");
  EXPECT_EQ(read_key(), 0x4700);
  EXPECT_EQ(read_key(), 'c');
  EXPECT_EQ(h.presents(), 2);
}

// peek_key returns 0 for an empty buffer too, so its result cannot tell the two apart; the unmoved
// head shows the word was not removed.
TEST_F(Keyboard, AWaitingZeroWordCountsAsNoKey) {
  pc::keyboard_interrupt(0x0000, 0);
  EXPECT_EQ(peek_key(), 0);
  EXPECT_EQ(head(), pc::kBdaBufferStart);  // it is still there
}

// Pushing at the front steps the head back one slot before storing, and from 0x1E that wraps to
// 0x3C. The word has the scan code 0x2D high and 'x', 0x78, low.
TEST_F(Keyboard, PushAtTheFrontOfAnEmptyBufferWraps) {
  set_head_tail(0x1E, 0x1E);
  EXPECT_EQ(push_key(1, 'x', 0x2D), 0);
  EXPECT_EQ(head(), 0x3C);
  EXPECT_EQ(pc::peekw(pc::kBiosSegment, 0x3C), 0x2D78);
  EXPECT_EQ(read_key(), 'x');
  EXPECT_EQ(head(), 0x1E);
}

TEST_F(Keyboard, PushAtTheFrontComesBeforeWaitingKeys) {
  pc::keyboard_interrupt(0x1E61, 0);
  EXPECT_EQ(push_key(1, 0, 0x3B), 0);
  EXPECT_EQ(read_key(), 0x3B00);
  EXPECT_EQ(read_key(), 'a');
}

// The word goes into the slot at the old tail, 0x3C, the last one, and the tail then wraps to
// 0x1E.
TEST_F(Keyboard, PushAtTheBackWrapsTheTail) {
  set_head_tail(0x30, 0x3C);
  EXPECT_EQ(push_key(0, 'y', 0x15), 0);
  EXPECT_EQ(pc::peekw(pc::kBiosSegment, 0x3C), 0x1579);
  EXPECT_EQ(tail(), 0x1E);
}

TEST_F(Keyboard, PushIntoAFullBufferChangesNothing) {
  for (int i = 0; i < 15; ++i) ASSERT_TRUE(pc::keyboard_interrupt(pc::make_word(2, 'a' + i), 0));
  const std::string before = buffer_bytes();
  EXPECT_EQ(push_key(1, 'f', 0x21), 1);
  EXPECT_EQ(push_key(0, 'b', 0x30), 1);
  EXPECT_EQ(buffer_bytes(), before);

  // The tail's next slot, 0x2A, is the head, so the ring is full although neither pointer is at an
  // end.
  set_head_tail(0x2A, 0x28);  // full with the free slot in the middle
  const std::string wrapped = buffer_bytes();
  EXPECT_EQ(push_key(1, 'f', 0x21), 1);
  EXPECT_EQ(push_key(0, 'b', 0x30), 1);
  EXPECT_EQ(buffer_bytes(), wrapped);
}

// push_key must restore the caller's interrupt state; enabling interrupts unconditionally on
// return would fail the first half.
TEST_F(Keyboard, PushLeavesTheInterruptFlagAsItFoundIt) {
  pc::disable();
  EXPECT_EQ(push_key(0, 'a', 0x1E), 0);
  EXPECT_FALSE(pc::interrupts_enabled());
  pc::enable();
  EXPECT_EQ(push_key(0, 'b', 0x30), 0);
  EXPECT_TRUE(pc::interrupts_enabled());
}

// Zero toggles and nonzero sets, leaving the other bits alone: from 0x43 the flags go to 0x63,
// 0x43, 0x63 and, with 0x100, back to 0x43.
TEST_F(Keyboard, NumLockToggleTwiceIsNoChangeAndSetAlwaysSets) {
  for (const uint8_t start : {uint8_t{0x00}, uint8_t{0x20}, uint8_t{0x43}, uint8_t{0x63}}) {
    set_flags(start);
    set_num_lock(0);
    EXPECT_EQ(flags(), start ^ pc::kNumLock) << int{start};
    set_num_lock(0);
    EXPECT_EQ(flags(), start);
    set_num_lock(1);
    EXPECT_EQ(flags(), start | pc::kNumLock);
    set_num_lock(0x100);  // only the low byte counts: this toggles
    EXPECT_EQ(flags(), (start | pc::kNumLock) ^ pc::kNumLock);
    EXPECT_TRUE(pc::interrupts_enabled());
  }
}

struct ShiftCase {
  uint8_t flag_byte, mask;
  int16_t result;
};
// The casts keep the bytes from printing as characters, and std::dec undoes std::hex, which would
// otherwise stay set on the stream.
void PrintTo(const ShiftCase& c, std::ostream* os) {
  *os << "flags 0x" << std::hex << int{c.flag_byte} << " mask 0x" << int{c.mask} << std::dec;
}

// Keyboard already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ShiftTest : public Keyboard, public testing::WithParamInterface<ShiftCase> {};

TEST_P(ShiftTest, AnyBitOfTheMask) {
  set_flags(GetParam().flag_byte);
  EXPECT_EQ(shift_flags_test(GetParam().mask), GetParam().result);
  EXPECT_TRUE(pc::interrupts_enabled());
}

// The result is 1 or 0, not the masked bits: 0x02 under mask 0x03 gives 1, and so does 0x20 under
// 0x20.
INSTANTIATE_TEST_SUITE_P(FlagByte, ShiftTest,
                         testing::Values(ShiftCase{0x01, 0x03, 1}, ShiftCase{0x02, 0x03, 1},
                                         ShiftCase{0x03, 0x03, 1}, ShiftCase{0x24, 0x03, 0},
                                         ShiftCase{0x20, 0x20, 1}, ShiftCase{0x03, 0x20, 0}));

// The flag byte follows the key delivered last, so shift must be tested before the next read_key.
TEST_F(Keyboard, ShiftHeldWithTheKeyJustRead) {
  h.key(pc::kKeySpace, pc::kLeftShift);
  h.key(pc::kKeySpace, 0);
  EXPECT_EQ(read_key(), ' ');
  EXPECT_EQ(shift_flags_test(0x03), 1);
  EXPECT_EQ(read_key(), ' ');
  EXPECT_EQ(shift_flags_test(0x03), 0);
}

}  // namespace
