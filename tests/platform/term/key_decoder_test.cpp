#include "platform/term/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pc/pc.h"

namespace tty {
namespace {

struct Case {
  const char* name;
  std::string bytes;
  bool num_lock;
  uint16_t word;
  uint8_t shift_bits;
};

// Decodes all keys in the bytes; a trailing lone Esc is taken as it stands.
std::vector<pc::KeyEvent> decode(KeyDecoder& decoder, const std::string& bytes, bool num_lock) {
  decoder.push(bytes.data(), bytes.size());
  std::vector<pc::KeyEvent> keys;
  pc::KeyEvent key{};
  for (;;) {
    KeyDecoder::Result result = decoder.next(num_lock, false, &key);
    if (result == KeyDecoder::Result::again) result = decoder.next(num_lock, true, &key);
    if (result != KeyDecoder::Result::key) break;
    keys.push_back(key);
  }
  return keys;
}

class KeyDecoderTest : public testing::Test {
 protected:
  // Each case's bytes decode to one key, its word and shift bits.
  template <size_t N>
  void expect_each(const Case (&cases)[N]) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      const std::vector<pc::KeyEvent> keys = decode(decoder, c.bytes, c.num_lock);
      ASSERT_EQ(keys.size(), 1u);
      EXPECT_EQ(keys[0].word, c.word) << std::hex << keys[0].word;
      EXPECT_EQ(keys[0].shift_bits, c.shift_bits);
    }
  }

  KeyDecoder decoder{"xterm"};
};

TEST_F(KeyDecoderTest, EachKeyBecomesItsBiosWord) {
  const Case cases[] = {
      {"c", "c", false, 0x2E63, 0},
      {"C", "C", false, 0x2E43, pc::kLeftShift},
      {"1", "1", false, 0x0231, 0},
      {"!", "!", false, 0x0221, pc::kLeftShift},
      {"Enter", "\r", false, 0x1C0D, 0},
      {"Esc", "\x1b", false, 0x011B, 0},
      {"Backspace", "\x7f", false, 0x0E08, 0},
      {"Tab", "\t", false, 0x0F09, 0},
      {"Shift+Tab", "\x1b[Z", false, 0x0F00, pc::kLeftShift},
      {"Space", " ", false, 0x3920, 0},
      {"Shift+Space from tmux", "\x1b[32;2u", false, 0x3920, pc::kLeftShift},
      {"Shift+Space from xterm", "\x1b[27;2;32~", false, 0x3920, pc::kLeftShift},
      {"Ctrl+A", "\x01", false, 0x1E01, pc::kCtrl},
      {"Ctrl+F", "\x06", false, 0x2106, pc::kCtrl},
      {"Ctrl+A modified", "\x1b[27;5;97~", false, 0x1E01, pc::kCtrl},
      {"F1", "\x1bOP", false, 0x3B00, 0},
      {"F10", "\x1b[21~", false, 0x4400, 0},
      {"Shift+F1", "\x1b[1;2P", false, 0x5400, pc::kLeftShift},
      {"Home", "\x1b[H", false, 0x4700, 0},
      {"Home in application mode", "\x1bOH", false, 0x4700, 0},
      {"End", "\x1b[F", false, 0x4F00, 0},
      {"Home as tmux sends it", "\x1b[1~", false, 0x4700, 0},
      {"End as tmux sends it", "\x1b[4~", false, 0x4F00, 0},
      {"Up", "\x1b[A", false, 0x4800, 0},
      {"Up in application mode", "\x1bOA", false, 0x4800, 0},
      {"Down", "\x1b[B", false, 0x5000, 0},
      {"Left", "\x1b[D", false, 0x4B00, 0},
      {"Right", "\x1b[C", false, 0x4D00, 0},
      {"Ctrl+Left", "\x1b[1;5D", false, 0x7300, pc::kCtrl},
      {"PgUp", "\x1b[5~", false, 0x4900, 0},
      {"PgDn", "\x1b[6~", false, 0x5100, 0},
      {"Delete", "\x1b[3~", false, 0x5300, 0},
      {"keypad 7 with Num Lock", "\x1bOw", true, 0x4737, 0},
      {"keypad 7 without", "\x1bOw", false, 0x4700, 0},
      {"keypad 0 with Num Lock", "\x1bOp", true, 0x5230, 0},
      {"keypad point with Num Lock", "\x1bOn", true, 0x532E, 0},
      {"keypad point without", "\x1bOn", false, 0x5300, 0},
      {"keypad plus", "\x1bOk", false, 0x4E2B, 0},
      {"keypad minus", "\x1bOm", true, 0x4A2D, 0},
      {"keypad star", "\x1bOj", false, 0x372A, 0},
      {"keypad Enter", "\x1bOM", false, 0x1C0D, 0},
      {"e acute", "\xc3\xa9", false, 0x0082, 0},
  };
  expect_each(cases);
}

// The Linux console sends its first five function keys as CSI [ and a letter.
TEST(KeyDecoderLinuxConsole, FunctionKeysAsTheConsoleSendsThem) {
  KeyDecoder decoder{"linux"};
  const struct {
    const char* bytes;
    uint16_t word;
  } cases[] = {{"\x1b[[A", 0x3B00},
               {"\x1b[[B", 0x3C00},
               {"\x1b[[E", 0x3F00},
               {"\x1b[17~", 0x4000},
               {"\x1b[A", 0x4800}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes + 1);
    const std::vector<pc::KeyEvent> keys = decode(decoder, c.bytes, false);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].word, c.word) << std::hex << keys[0].word;
  }
  // Anything else after CSI [ is no key, and takes no key after it with it.
  const std::vector<pc::KeyEvent> keys = decode(decoder, "\x1b[[1Ac", false);
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].word, 0x2E63);
}

// Ctrl+C, Ctrl+Z and Ctrl+\ come as bytes once the terminal's signal characters are off: on a
// PC they are keys like Ctrl+A.
TEST_F(KeyDecoderTest, SignalCharactersAreCtrlKeys) {
  const Case cases[] = {
      {"Ctrl+C", "\x03", false, 0x2E03, pc::kCtrl},
      {"Ctrl+Z", "\x1a", false, 0x2C1A, pc::kCtrl},
      {"Ctrl+backslash", "\x1c", false, 0x2B1C, pc::kCtrl},
      {"Ctrl+C modified", "\x1b[27;5;99~", false, 0x2E03, pc::kCtrl},
  };
  expect_each(cases);
}

// The terminal sends Alt+key as Esc before the key (or as a modified-key report); the PC's word
// is the key's Alt scan code with character 0.
TEST_F(KeyDecoderTest, AltKeysGiveThePcsAltWords) {
  const Case cases[] = {
      {"Alt+a",
       "\x1b"
       "a",
       false, 0x1E00, pc::kAlt},
      {"Alt+Z", "\x1bZ", false, 0x2C00, pc::kAlt},
      {"Alt+1",
       "\x1b"
       "1",
       false, 0x7800, pc::kAlt},
      {"Alt+9",
       "\x1b"
       "9",
       false, 0x8000, pc::kAlt},
      {"Alt+0",
       "\x1b"
       "0",
       false, 0x8100, pc::kAlt},
      {"Alt+-", "\x1b-", false, 0x8200, pc::kAlt},
      {"Alt+=", "\x1b=", false, 0x8300, pc::kAlt},
      {"Alt+!", "\x1b!", false, 0x7800, pc::kAlt},
      {"Alt+1 modified", "\x1b[27;3;49~", false, 0x7800, pc::kAlt},
      {"Alt+F1", "\x1b[1;3P", false, 0x6800, pc::kAlt},
      {"Alt+F10", "\x1b[21;3~", false, 0x7100, pc::kAlt},
      {"Ctrl+F10", "\x1b[21;5~", false, 0x6700, pc::kCtrl},
      {"Ctrl+Alt+c", "\x1b\x03", false, 0x2E00, static_cast<uint8_t>(pc::kAlt | pc::kCtrl)},
  };
  expect_each(cases);
}

// While a tool is up the terminal is asked for key reports that tell Shift+Space from Space:
// the kitty keyboard protocol's (CSI code;modifiers u, the keypad's keys by codes of their own)
// and xterm's modifyOtherKeys (CSI 27;modifiers;code ~). Every key they report is the key it was.
TEST_F(KeyDecoderTest, KeyReportsAreTheKeysTheyReport) {
  constexpr uint8_t kShift = pc::kLeftShift;
  constexpr uint8_t kCtrlShift = pc::kCtrl | pc::kLeftShift;
  const Case cases[] = {
      {"Shift+Space, kitty", "\x1b[32;2u", false, 0x3920, kShift},
      {"Shift+Space, xterm", "\x1b[27;2;32~", false, 0x3920, kShift},
      {"Esc, kitty", "\x1b[27u", false, 0x011B, 0},
      {"Alt+Esc, kitty", "\x1b[27;3u", false, 0x011B, pc::kAlt},
      {"Shift+Enter, kitty", "\x1b[13;2u", false, 0x1C0D, kShift},
      {"Ctrl+Enter, kitty", "\x1b[13;5u", false, 0x1C0A, pc::kCtrl},
      {"Ctrl+Enter, xterm", "\x1b[27;5;13~", false, 0x1C0A, pc::kCtrl},
      {"Shift+Tab, kitty", "\x1b[9;2u", false, 0x0F00, kShift},
      {"Ctrl+Backspace, kitty", "\x1b[127;5u", false, 0x0E7F, pc::kCtrl},
      {"Ctrl+a, kitty", "\x1b[97;5u", false, 0x1E01, pc::kCtrl},
      {"Ctrl+c, kitty", "\x1b[99;5u", false, 0x2E03, pc::kCtrl},
      {"Ctrl+f, xterm", "\x1b[27;5;102~", false, 0x2106, pc::kCtrl},
      {"Ctrl+Shift+a, kitty", "\x1b[97;6u", false, 0x1E01, kCtrlShift},
      {"Alt+a, kitty", "\x1b[97;3u", false, 0x1E00, pc::kAlt},
      {"Alt+a, xterm", "\x1b[27;3;97~", false, 0x1E00, pc::kAlt},
      {"Alt+1, kitty", "\x1b[49;3u", false, 0x7800, pc::kAlt},
      {"Alt+t, kitty", "\x1b[116;3u", false, 0x1400, pc::kAlt},
      {"digit 5, kitty", "\x1b[53u", false, 0x0635, 0},
      {"letter c, kitty", "\x1b[99u", false, 0x2E63, 0},
      {"F1, kitty", "\x1b[P", false, 0x3B00, 0},
      {"F3, kitty", "\x1b[13~", false, 0x3D00, 0},
      {"Shift+F5, kitty", "\x1b[15;2~", false, 0x5800, kShift},
      {"keypad 1 with Num Lock, kitty", "\x1b[57400u", true, 0x4F31, 0},
      {"keypad 1 without, kitty", "\x1b[57400u", false, 0x4F00, 0},
      {"keypad point with Num Lock, kitty", "\x1b[57409u", true, 0x532E, 0},
      {"keypad plus, kitty", "\x1b[57413u", false, 0x4E2B, 0},
      {"keypad Enter, kitty", "\x1b[57414u", false, 0x1C0D, 0},
      {"keypad star, kitty", "\x1b[57411u", false, 0x372A, 0},
      {"keypad Up (8 without Num Lock), kitty", "\x1b[57419u", false, 0x4800, 0},
      {"keypad Home with Num Lock, kitty", "\x1b[57423u", true, 0x4737, 0},
      // Every key as a report (the flag that makes Shift+Space one), with its shifted key, and
      // the terminal's Caps Lock and Num Lock among the modifiers.
      {"a, kitty", "\x1b[97u", false, 0x1E61, 0},
      {"Shift+a, kitty", "\x1b[97:65;2u", false, 0x1E41, kShift},
      {"Shift+= is +, kitty", "\x1b[61:43;2u", false, 0x0D2B, kShift},
      {"Shift+8 is *, kitty", "\x1b[56:42;2u", false, 0x092A, kShift},
      {"1, kitty", "\x1b[49u", false, 0x0231, 0},
      {"Enter, kitty", "\x1b[13u", false, 0x1C0D, 0},
      {"Backspace, kitty", "\x1b[127u", false, 0x0E08, 0},
      {"Tab, kitty", "\x1b[9u", false, 0x0F09, 0},
      {"Space, kitty", "\x1b[32u", false, 0x3920, 0},
      {"a with Caps Lock, kitty", "\x1b[97;65u", false, 0x1E41, kShift},
      {"Alt+t with Num Lock, kitty", "\x1b[116;131u", false, 0x1400, pc::kAlt},
      {"Shift+Space with Num Lock, kitty", "\x1b[32;130u", false, 0x3920, kShift},
      {"keypad 1 with both Num Locks, kitty", "\x1b[57400;129u", true, 0x4F31, 0},
      {"Up with Num Lock, kitty", "\x1b[1;129A", false, 0x4800, 0},
      {"Shift+F5 with Caps Lock, kitty", "\x1b[15;66~", false, 0x5800, kShift},
  };
  expect_each(cases);
}

TEST_F(KeyDecoderTest, KeysAPcDoesNotReadAreSkipped) {
  // F11, keypad 5 without Num Lock, a cursor position report that came late.
  EXPECT_TRUE(decode(decoder, "\x1b[23~", false).empty());
  EXPECT_TRUE(decode(decoder, "\x1bOu", false).empty());
  // Alt with a sign key other than the top row, or with a character beyond ASCII.
  EXPECT_TRUE(decode(decoder, "\x1b;", false).empty());
  EXPECT_TRUE(decode(decoder, "\x1b\xc3\xa9", false).empty());
  // The keys of Shift, Num Lock and the like, reported on their own.
  EXPECT_TRUE(decode(decoder, "\x1b[57441;2u\x1b[57441u\x1b[57360;129u", false).empty());
  // A cursor report is none, whatever its column.
  EXPECT_TRUE(decode(decoder, "\x1b[12;65R\x1b[12;129R", false).empty());
  // Sub-parameters belong to a key report's CSI u only.
  EXPECT_TRUE(decode(decoder, "\x1b[1:2A", false).empty());
  const std::vector<pc::KeyEvent> keys = decode(decoder, "\x1b[12;40Rx", false);
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].word, 0x2D78);
}

TEST_F(KeyDecoderTest, SeveralKeysInOneReadComeInOrder) {
  const std::vector<pc::KeyEvent> keys = decode(decoder, "7+5\r\x1b[A\x1b", false);
  const uint16_t expected[] = {0x0837, 0x0D2B, 0x0635, 0x1C0D, 0x4800, 0x011B};
  ASSERT_EQ(keys.size(), std::size(expected));
  for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(keys[i].word, expected[i]) << i;
}

TEST_F(KeyDecoderTest, LoneEscWaitsBrieflyThenCounts) {
  decoder.push("\x1b", 1);
  pc::KeyEvent key{};
  EXPECT_EQ(decoder.next(false, false, &key), KeyDecoder::Result::again);
  EXPECT_GT(decoder.wait_ms(), 0);
  EXPECT_LE(decoder.wait_ms(), 50);
  // The rest of a sequence arriving within the wait makes it one key.
  decoder.push("OP", 2);
  ASSERT_EQ(decoder.next(false, false, &key), KeyDecoder::Result::key);
  EXPECT_EQ(key.word, 0x3B00);
  EXPECT_EQ(decoder.next(false, false, &key), KeyDecoder::Result::none);
}

// Sequences that made libtermkey crash, or read what it never set: each is no key, whole or
// arriving a byte at a time, and the key typed after it still comes.
TEST(KeyDecoderHostileInput, SequencesTheLibraryCannotTakeAreNoKeys) {
  const std::string hostile[] = {
      "\x1b[1 A",
      "\x1b[1-R",
      "\x1b[-R",
      "\x1b[?1 A",
      "\x1b[1 S",
      "\x1b[1\n Z",
      "\x1b[1\x01 H",
      "\x9b"
      "1 A",
      "\x1b\x1b[-R",
      "\x1b\x9b"
      "1 P",
      "\x1b[1\x7f\x1b[1 A",
      "\x1b[9999999999999999999u",
      "\x1b[27555555555555555555555u",
      "\x1b[" + std::string(300, '1') + "A",
      "\x1b[" + std::string(300, ';') + "A",
      "\x1b[?\aZ",
      "\x1b[?Z",
      "\x1b[~",
      "\x1b[;u",
      "\x1b\x1b[u",
      "\x1b[>1;2c",
      "\x1b[<0;3;4M",
      // An 8-bit CSI after a character's lead byte that the sequence before it has taken: the
      // third byte of a mouse report, the end of an operating-system string.
      "\x1b[M  \xc2\x9b"
      "12;$0R",
      "\x1b]\xe0\x9c\x9b"
      "12;$0R",
      "\x1bP\xc3\x9c\x9b"
      "1 A",
      "\x1b[M\xc2\xc2\xc2\x9b"
      "1 A",
      "\x1b]\xc2\x07\x9b"
      "1 A",
      "\x8f\x9b"
      "1 A",
      "\x9d\xc2\x9c\x9b"
      "1 A",
      // A modified-key report without its key, or with 0 for it.
      "\x1b[27;2;~",
      "\x1b[27;2;0~",
      "\x1b[27;;~",
      "\x1b[27~",
      "\x1b[27;5~",
  };
  constexpr uint16_t kX = 0x2D78;
  for (const std::string& bytes : hostile) {
    for (const bool byte_by_byte : {false, true}) {
      SCOPED_TRACE(testing::PrintToString(bytes) + (byte_by_byte ? " a byte at a time" : ""));
      KeyDecoder decoder("xterm");
      std::vector<pc::KeyEvent> keys;
      if (byte_by_byte) {
        // The bytes come quicker than the pause that ends a sequence.
        pc::KeyEvent key{};
        for (const char c : bytes) {
          decoder.push(&c, 1);
          while (decoder.next(false, false, &key) == KeyDecoder::Result::key) keys.push_back(key);
        }
      } else {
        keys = decode(decoder, bytes, false);
      }
      const std::vector<pc::KeyEvent> after = decode(decoder, "x", false);
      keys.insert(keys.end(), after.begin(), after.end());
      ASSERT_EQ(keys.size(), 1u);
      EXPECT_EQ(keys[0].word, kX);
    }
  }
}

// Where Esc or the start of a CSI is the last byte read, the decoder waits for the rest as for
// any other sequence.
TEST_F(KeyDecoderTest, AnUnfinishedCsiWaitsForItsEnd) {
  decoder.push("\x1b[", 2);
  pc::KeyEvent key{};
  EXPECT_EQ(decoder.next(false, false, &key), KeyDecoder::Result::again);
  EXPECT_TRUE(decoder.has_pending());
  decoder.push("A", 1);
  ASSERT_EQ(decoder.next(false, false, &key), KeyDecoder::Result::key);
  EXPECT_EQ(key.word, 0x4800);
  EXPECT_FALSE(decoder.has_pending());
}

// A flood of Esc bytes is no overflow, and the Esc typed after it still leaves.
TEST(KeyDecoderHostileInput, AnEscFloodLeavesTheNextKeysWhole) {
  for (const size_t escs : {size_t{130}, size_t{200}, size_t{255}, size_t{600}}) {
    SCOPED_TRACE(escs);
    KeyDecoder decoder("xterm");
    decode(decoder, std::string(1, '\0') + std::string(escs, '\x1b') + "O", false);
    const std::vector<pc::KeyEvent> esc = decode(decoder, "\x1b", false);
    ASSERT_EQ(esc.size(), 1u);
    EXPECT_EQ(esc[0].word, 0x011B);
    EXPECT_EQ(esc[0].shift_bits, 0);
    const std::vector<pc::KeyEvent> after = decode(decoder, "x", false);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].word, 0x2D78);
  }
}

// The decoder's work for a paste grows with its length, not with its square: four times the
// bytes, arriving in the same pieces, cost about four times the bytes moved.
TEST(KeyDecoderCost, APasteCostsInProportionToItsLength) {
  const auto work_for = [](size_t length) {
    KeyDecoder decoder("xterm");
    const std::string piece(4096, '7');
    for (size_t sent = 0; sent < length; sent += piece.size()) {
      decoder.push(piece.data(), piece.size());
    }
    decode(decoder, "\x1b", false);
    return decoder.work();
  };
  const size_t small = work_for(size_t{1} << 18);
  const size_t large = work_for(size_t{1} << 20);
  EXPECT_GE(large, 4 * small - small / 8);
  EXPECT_LE(large, 4 * small + small / 2);
}

TEST_F(KeyDecoderTest, LongInputIsDecodedWhole) {
  const std::string many(2000, 'a');
  EXPECT_EQ(decode(decoder, many, false).size(), 2000u);
}

}  // namespace
}  // namespace tty
