/*
 * Checks how a text becomes keystrokes waiting in the BIOS keyboard buffer. parse_typed_keys turns
 * each character into a word or refuses the whole text with a reason, and place_typed_keys puts
 * the parsed words into the machine's buffer, where interrupt 16h finds them. The machine is
 * started before the words are placed, because a start empties the buffer.
 */
#include "platform/pc/typed_keys.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <vector>

#include "platform/pc/pc.h"

namespace pc {
namespace {

// Only the first count entries of words are keys.
std::vector<uint16_t> words_of(const TypedKeys& keys) {
  return std::vector<uint16_t>(keys.words.begin(), keys.words.begin() + keys.count);
}

TEST(TypedKeys, EachCharacterIsItsKeystrokeWord) {
  const struct {
    const char* text;
    std::vector<uint16_t> words;
  } cases[] = {
      {"c", {0x2E63}},
      {"a", {0x1E61}},
      {"Y@", {0x1559, 0x0340}},  // shifted keys keep their scan codes
      {" ~", {0x3920, 0x297E}},  // the ends of the printable range
      {"12*12", {0x0231, 0x0332, 0x092A, 0x0231, 0x0332}},
      {"", {}},
  };
  for (const auto& c : cases) {
    TypedKeys keys;
    std::string why;
    ASSERT_TRUE(parse_typed_keys(c.text, &keys, &why)) << '"' << c.text << "\": " << why;
    EXPECT_EQ(words_of(keys), c.words) << '"' << c.text << '"';
  }
}

TEST(TypedKeys, NoTextIsNoKey) {
  TypedKeys keys;
  // A leftover count shows that a null text clears the result and still succeeds.
  keys.count = 3;
  std::string why;
  EXPECT_TRUE(parse_typed_keys(nullptr, &keys, &why));
  EXPECT_EQ(keys.count, 0);
}

TEST(TypedKeys, RefusedTextSaysWhatIsWrong) {
  // Positions count from 1, and each expected text need only be a part of the message. A refusal
  // leaves no keys, even when the characters before the bad one were good.
  const struct {
    const char* text;
    const char* why;
  } cases[] = {
      {"\x1b", "has 1Bh at position 1, not a printable ASCII key"},
      {"ab\tc", "has 09h at position 3"},
      {"\r", "has 0Dh at position 1"},
      {"a\x7f", "has 7Fh at position 2"},
      {"\xc3\xa9", "has C3h at position 1"},  // UTF-8 is not one key per byte
      {"0123456789abcdef", "holds 16 keys; the keyboard buffer takes 15 at most"},
      // A bad byte past the 15th is named as the fault, not the length.
      {"0123456789abcde\x1b", "has 1Bh at position 16"},
  };
  for (const auto& c : cases) {
    TypedKeys keys;
    std::string why;
    EXPECT_FALSE(parse_typed_keys(c.text, &keys, &why));
    EXPECT_EQ(keys.count, 0);
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
  }
}

TEST(TypedKeys, FifteenKeysFillTheBiosBufferInOrder) {
  TypedKeys keys;
  std::string why;
  const char text[] = "0123456789abcde";
  ASSERT_TRUE(parse_typed_keys(text, &keys, &why)) << why;
  // There is no front end, so the keys can come from the buffer alone.
  pc::start(pc::MachineKind::vga_colour, nullptr);
  place_typed_keys(keys);
  for (int i = 0; i < kMaxTypedKeys; ++i) {
    pc::Regs regs;
    // The flag starts at the wrong answer, so the call has to clear it. Function 01h looks at the
    // next key without taking it; function 00h then removes it, which is why both see the same
    // key.
    bool none = true;
    regs.ax = 0x0100;
    pc::int86(0x16, regs, &none);
    ASSERT_FALSE(none) << "key " << i;
    regs.ax = 0x0000;
    pc::int86(0x16, regs);
    EXPECT_EQ(pc::low(regs.ax), static_cast<uint8_t>(text[i]));
    EXPECT_EQ(regs.ax, keys.words[i]);
  }
  pc::Regs regs;
  bool none = false;
  regs.ax = 0x0100;
  pc::int86(0x16, regs, &none);
  EXPECT_TRUE(none);
}

TEST(TypedKeys, AShiftedKeyLeavesNoShiftHeld) {
  TypedKeys keys;
  std::string why;
  ASSERT_TRUE(parse_typed_keys("A", &keys, &why));
  pc::start(pc::MachineKind::vga_colour, nullptr);
  place_typed_keys(keys);
  // The capital is carried by the word itself, so the shift flags stay 0. One key moves the
  // buffer's tail by one word, two bytes.
  EXPECT_EQ(pc::peekb(pc::kBiosSegment, pc::kBdaKeyboardFlags), 0);
  EXPECT_EQ(pc::peekw(pc::kBiosSegment, pc::kBdaBufferTail), pc::kBdaBufferStart + 2);
}

}  // namespace
}  // namespace pc
