// The PC's 16 colours on a terminal: their RGB values, the nearest of them to any colour a
// terminal shows, their ANSI numbers and SGR codes, and the PC attribute of a terminal cell's look.
#pragma once

#include <cstdint>

#include "platform/term/capture_reader.h"

namespace tty {

// The ANSI number of a PC colour 0-15 (bits 0 and 2 swapped: PC blue 1 is ANSI blue 4).
int ansi_colour(int pc_colour);
// The PC colour 0-15 of an ANSI colour 0-15.
inline int pc_colour(int ansi) {
  return ansi_colour(ansi);
}

// The SGR code of an ANSI colour 0-15, or of the default for -1: 30-37, 90-97 and 39, or for the
// background 40-47, 100-107 and 49.
int sgr_colour_code(int ansi, bool background);

// The nearest PC colour 0-15 to an RGB colour, and to a colour of xterm's 256; dark_only keeps to
// the eight a background can have.
int nearest_pc_colour(int red, int green, int blue, bool dark_only);
int pc_colour_of_palette(int index, bool dark_only);

// The PC attribute that shows a cell of this look: the nearest colours, or on the monochrome
// adapter a normal, bright, underlined, reverse or invisible cell.
uint8_t pc_attribute_of(const CellLook& look, bool mono);

}  // namespace tty
