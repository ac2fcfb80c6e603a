/*
 * Checks the code page 437 glyph table in both directions and the UTF-8 encoding of its glyphs.
 */
#include "platform/term/cp437.h"

#include <gtest/gtest.h>

namespace tty {
namespace {

TEST(Cp437, GlyphsOfControlCodesHighBytesAndBlank) {
  const struct {
    uint8_t byte;
    char32_t glyph;
  } cases[] = {
      {0x00, 0x0020}, {0x01, 0x263A}, {0x07, 0x2022}, {0x0A, 0x25D9}, {0x0D, 0x266A},
      {0x1B, 0x2190}, {0x1F, 0x25BC}, {0x20, 0x0020}, {0x41, 0x0041}, {0x7E, 0x007E},
      {0x7F, 0x2302}, {0x80, 0x00C7}, {0xB0, 0x2591}, {0xB3, 0x2502}, {0xC4, 0x2500},
      {0xDB, 0x2588}, {0xE0, 0x03B1}, {0xF9, 0x2219}, {0xFB, 0x221A}, {0xFF, 0x00A0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cp437_to_unicode(c.byte), c.glyph) << "byte " << int(c.byte);
  }
}

// Starts at 1 because bytes 0x00 and 0x20 share the blank, which leads back to 0x20. Byte 0xFF has
// a glyph of its own, U+00A0, so it still comes back.
TEST(Cp437, EveryGlyphLeadsBackToItsByte) {
  for (int byte = 1; byte < 256; ++byte) {
    EXPECT_EQ(cp437_from_unicode(cp437_to_unicode(static_cast<uint8_t>(byte))), byte);
  }
  EXPECT_EQ(cp437_from_unicode(U' '), 0x20);
  EXPECT_EQ(cp437_from_unicode(U'\u20AC'), -1);  // the euro sign is not on the PC
  // Code point 0 is not byte 0's glyph, so it has no byte.
  EXPECT_EQ(cp437_from_unicode(0), -1);
}

TEST(Cp437, Utf8OfOneToFourBytes) {
  std::string out;
  append_utf8(out, U'A');
  append_utf8(out, U'\u00E9');
  append_utf8(out, U'\u2588');
  append_utf8(out, U'\U0001F600');
  // The four characters take 1, 2, 3 and 4 bytes, appended to what is there.
  EXPECT_EQ(out, "A\xC3\xA9\xE2\x96\x88\xF0\x9F\x98\x80");
  std::string glyph;
  append_glyph(glyph, 0x03);
  EXPECT_EQ(glyph, "\xE2\x99\xA5");
}

}  // namespace
}  // namespace tty
