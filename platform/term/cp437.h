// Code page 437, the PC's character set, as Unicode: what each byte of the text page looks like.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tty {

// The glyph of a byte: 01h-1Fh and 7Fh are the PC's pictures, 00h shows as a blank.
char32_t cp437_to_unicode(uint8_t byte);
// The byte whose glyph is this character, or -1 when the PC has none. A space gives 20h, and the
// pictures of 01h-1Fh give their bytes.
int cp437_from_unicode(char32_t character);
// The glyph of every byte, as a table.
std::array<char32_t, 256> cp437_glyphs();
// Appends the UTF-8 form of a character (U+0000 to U+10FFFF).
void append_utf8(std::string& out, char32_t character);
// Appends the UTF-8 form of a byte's glyph.
inline void append_glyph(std::string& out, uint8_t byte) {
  append_utf8(out, cp437_to_unicode(byte));
}

}  // namespace tty
