// The PC's colours.
#include "platform/term/pc_colours.h"

namespace tty {

namespace {

// Turns terminal colours and cell looks into PC attribute bytes. pc_attribute_of takes the colour
// or the monochrome path, and both resolve a colour through pc_colour_of. RGB values and palette
// indexes from 16 up go to nearest_pc_colour, which searches this table, while lower indexes are
// only renumbered. The table is in PC order with the dark half first, so a position in it serves
// directly as an attribute's colour bits and dark_only just stops at 8.
constexpr Rgb kPcPalette[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

int pc_colour_of(const Colour& colour, int fallback, bool dark_only) {
  switch (colour.kind) {
    case Colour::palette:
      return pc_colour_of_palette(colour.index, dark_only);
    case Colour::rgb:
      return nearest_pc_colour(colour.value.r, colour.value.g, colour.value.b, dark_only);
    default:
      return fallback;
  }
}

uint8_t colour_attribute(const CellLook& look) {
  int fg = pc_colour_of(look.fg, 7, false);
  int bg = pc_colour_of(look.bg, 0, true);
  if (look.bold && fg < 8) fg += 8;
  if (look.reverse) {
    const int old_fg = fg;
    fg = bg;
    // Bold has already brightened the foreground, and its bit 3 would land on the blink bit here:
    // bold default text, reversed, goes from 15 on 0 to 0 on 7, 70h.
    bg = old_fg & 7;
  }
  if (look.hidden) fg = bg;
  return static_cast<uint8_t>((look.blink ? 0x80 : 0) | bg << 4 | fg);
}

uint8_t mono_attribute(const CellLook& look) {
  if (look.hidden) return 0x00;
  // A background that maps to black still counts as dark; one such as blue shows as reverse, which
  // also drops the underline.
  const bool dark_background =
      look.bg.kind == Colour::fallback || pc_colour_of(look.bg, 0, true) == 0;
  uint8_t attr = (look.reverse || !dark_background) ? 0x70 : (look.underline ? 0x01 : 0x07);
  if (look.bold) attr |= 0x08;
  if (look.blink) attr |= 0x80;
  return attr;
}

}  // namespace

int ansi_colour(int pc) {
  // Swapping two bits undoes itself, so the same function converts both ways: 6 becomes 3, and 3
  // becomes 6.
  return (pc & 0x0A) | (pc & 1) << 2 | (pc & 4) >> 2;
}

int sgr_colour_code(int ansi, bool background) {
  const int base = background ? 40 : 30;
  if (ansi < 0) return base + 9;
  return ansi < 8 ? base + ansi : base + 60 + (ansi & 7);
}

int nearest_pc_colour(int red, int green, int blue, bool dark_only) {
  int best = 0;
  long best_distance = -1;
  for (int i = 0; i < (dark_only ? 8 : 16); ++i) {
    const long dr = red - kPcPalette[i].r, dg = green - kPcPalette[i].g,
               db = blue - kPcPalette[i].b;
    const long distance = dr * dr + dg * dg + db * db;
    // Strictly less, so a tie stays with the lower number: palette index 208 is (255, 135, 0),
    // equally far from 6 and 12, and gives 6.
    if (best_distance < 0 || distance < best_distance) {
      best = i;
      best_distance = distance;
    }
  }
  return best;
}

int pc_colour_of_palette(int index, bool dark_only) {
  if (index < 16) {
    const int pc = ansi_colour(index & 15);
    return dark_only ? pc & 7 : pc;
  }
  if (index < 232) {
    static constexpr int kLevels[6] = {0, 95, 135, 175, 215, 255};
    const int cube = index - 16;
    return nearest_pc_colour(kLevels[cube / 36], kLevels[cube / 6 % 6], kLevels[cube % 6],
                             dark_only);
  }
  const int grey = 8 + 10 * (index - 232);
  return nearest_pc_colour(grey, grey, grey, dark_only);
}

uint8_t pc_attribute_of(const CellLook& look, bool mono) {
  return mono ? mono_attribute(look) : colour_attribute(look);
}

}  // namespace tty
