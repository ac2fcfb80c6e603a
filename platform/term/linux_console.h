// The Linux console's screen: /dev/vcsa holds its cells (character and attribute, as on a PC),
// and its font's Unicode map says which glyph each font position shows.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/term/screen_seed.h"

namespace tty {

// /dev/vcsa's contents: the header (rows, columns, cursor x, cursor y) and the cells, character
// low, attribute high. With a 512-glyph font the attribute's bits above hi_font_mask's bit are
// shifted up by one and that bit is the glyph's ninth.
// glyphs, when given, says which code page 437 byte each font position (0-511) shows (-1: none,
// taken as '?'); without it the font is taken to be in the PC's order.
constexpr int kFontPositions = 512;
bool parse_vcsa(const uint8_t* data, size_t length, uint16_t hi_font_mask,
                const std::vector<int>* glyphs, SeedScreen* seed);

// The Linux console's screen, read through its /dev/vcsa and its font's map; each byte of
// *glyphs whose character the font lacks becomes a stand-in (the console would leave it out and
// put the rest of the row one column off): the font's U+FFFD, or '?'.
bool read_linux_console(int tty_fd, SeedScreen* seed, std::array<char32_t, 256>* glyphs);
// The page's cells as the console shows them, into seed->original: each cell the tool leaves
// alone keeps the console's own colours while the tool is up, even on the monochrome machine,
// whose looks are for the cells the tool writes. A blank's character is drawn as a space.
void keep_console_looks(SeedScreen* seed);
// The console's /dev/vcsa as it stands (header and cells), and written back: the screen and the
// cursor exactly as they were.
bool read_console_cells(int tty_fd, std::vector<uint8_t>* bytes);
bool write_console_cells(int tty_fd, const std::vector<uint8_t>& bytes);

}  // namespace tty
