// PC text attributes as terminal looks: the colour adapters' 16 colours (PC order: blue 1, green 2,
// red 4; bit 3 bright; background bits 4-6; bit 7 blink) and the monochrome adapter's normal,
// bright, underline, reverse and invisible cells.
#pragma once

#include <cstdint>
#include <string>

#include "platform/term/pc_colours.h"

namespace tty {

enum class Display {
  colour16,  // a terminal with 16 colours or more: bright foregrounds as colours 8-15
  colour8,   // 8 colours: bright foregrounds as bold
  mono,      // the monochrome adapter: the terminal's own colours with bold, underline, reverse
};

// What the terminal is told for a cell. Colours are ANSI numbers (red 1, blue 4), -1 the
// terminal's default.
struct Look {
  int fg = -1;
  int bg = -1;
  bool bold = false;
  bool underline = false;
  bool reverse = false;
  bool blink = false;
  bool operator==(const Look&) const = default;
};

Look look_of(uint8_t attr, Display display);
// A monochrome attribute that shows nothing: the glyph is drawn as a blank.
bool hides_glyph(uint8_t attr, Display display);
// Whether two looks show a blank cell (space, 00h, FFh or a hidden glyph) the same way, so that a
// blank can be drawn without changing the terminal's attributes.
bool blank_looks_same(const Look& a, const Look& b);

// A PC cell's look as a terminal cell's.
CellLook cell_look_of(const Look& look);
bool blank_looks_same(const CellLook& a, const CellLook& b);

// The SGR sequence that turns the terminal's look `from` into `to`, the shorter of a change and
// a fresh start; empty when nothing changes. With from == nullptr (unknown) it starts afresh.
std::string sgr_between(const CellLook* from, const CellLook& to);

// The SGR parameters that give this look from the default one, without a leading 0
// ("1;3;38;5;208"); empty for the default look.
std::string sgr_parameters(const CellLook& look);

// The SGR sequence that turns look `from` into look `to`, the shorter of a change and a fresh
// start; empty when nothing changes. With from == nullptr (unknown) it always starts afresh.
std::string sgr_change(const Look* from, const Look& to);

}  // namespace tty
