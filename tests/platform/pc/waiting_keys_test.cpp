// Keys that come faster than the program reads them wait in the front end until the BIOS
// buffer has room: none is lost, and a busy wait (a key's flash, a beep) is cut short while they
// wait.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/pc/keyboard_layout.h"
#include "platform/pc/pc.h"

namespace pc {
namespace {

uint16_t read_key() {
  Regs regs;
  regs.ax = 0x0000;
  int86(0x16, regs);
  return regs.ax;
}

bool key_ready() {
  Regs regs;
  regs.ax = 0x0100;
  bool none = true;
  int86(0x16, regs, &none);
  return !none;
}

std::vector<uint16_t> words_of(const std::string& text) {
  std::vector<uint16_t> words;
  for (const char c : text)
    words.push_back(key_word_for_char(static_cast<unsigned char>(c), nullptr));
  return words;
}

// A flash's length: the calculator's 15000 steps of the busy wait.
void busy_wait() {
  for (int step = 0; step < 15000; ++step) busy_step();
}

TEST(WaitingKeys, ThirtyKeysPastedAtOnceAllArriveInOrder) {
  Headless h;
  const std::string text = "1111111111+2222222222*33-4/5.6";
  ASSERT_EQ(text.size(), 30u);
  h.paste(text);
  h.type("q");
  std::vector<uint16_t> read;
  for (size_t i = 0; i < text.size() + 1; ++i) read.push_back(read_key());
  std::vector<uint16_t> expected = words_of(text + "q");
  EXPECT_EQ(read, expected);
  EXPECT_EQ(h.speaker_ons(), 0);  // nothing was dropped, so the BIOS never beeped
  EXPECT_FALSE(h.ran_dry());
}

// The buffer never holds more than its 15 keys: the program sees them as on the PC.
TEST(WaitingKeys, TheBufferHoldsFifteenAndTheRestWait) {
  Headless h;
  h.paste(std::string(30, 'x'));
  ASSERT_TRUE(key_ready());
  EXPECT_EQ(h.pasted_left(), 15u);
  EXPECT_FALSE(keyboard_has_room());
  read_key();
  EXPECT_TRUE(keyboard_has_room());
  ASSERT_TRUE(key_ready());
  EXPECT_EQ(h.pasted_left(), 14u);
}

// Keys held while interrupts are off take room too: what a front end hands over then still fits.
TEST(WaitingKeys, KeysHeldWithInterruptsOffTakeRoom) {
  Headless h;
  disable();
  int given = 0;
  while (keyboard_has_room()) {
    ASSERT_TRUE(keyboard_interrupt(0x2D78, 0));
    ++given;
  }
  EXPECT_EQ(given, 15);
  enable();
  int read = 0;
  while (key_ready()) {
    read_key();
    ++read;
  }
  EXPECT_EQ(read, 15);
  EXPECT_EQ(h.speaker_ons(), 0);
}

TEST(WaitingKeys, TheFlashPauseEndsEarlyWhileKeysWait) {
  Headless h;
  h.paste("12");
  busy_wait();  // keys wait: no real time is held
  EXPECT_EQ(h.paused_ns(), 0u);
  read_key();
  read_key();
  busy_wait();  // none waits: the flash lasts its time
  EXPECT_GE(h.paused_ns(), 50'000'000u);
  EXPECT_LE(h.paused_ns(), 15000 * kBusyStepNs + 1'000'000u);  // and the step before it
}

}  // namespace
}  // namespace pc
