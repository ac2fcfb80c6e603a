// tmux's `capture-pane -e` text read as a terminal reads it: one ECMA-48 state machine (ground,
// escape, control sequences with parameters, sub-parameters and intermediates, and the control
// strings OSC, DCS, SOS, PM and APC up to BEL or ST), the G0/G1 character sets with SO and SI
// (tmux writes line drawing as SO lqqk SI), and every SGR form tmux writes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tty {

struct Rgb {
  int r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

// A colour as SGR gives it: the terminal's default, one of the 256, or RGB.
struct Colour {
  enum Kind { fallback, palette, rgb } kind = fallback;
  int index = 0;  // palette
  Rgb value;      // rgb
  bool operator==(const Colour&) const = default;
};

// A cell's look as the terminal shows it.
struct CellLook {
  Colour fg, bg;
  bool bold = false, dim = false, italic = false, blink = false, reverse = false;
  bool hidden = false, strike = false, overline = false;
  // 0 none, 1 single, 2 double, 3 curly, 4 dotted, 5 dashed.
  int underline = 0;
  bool operator==(const CellLook&) const = default;
};

// One printed character of the capture.
struct CapturedChar {
  int row = 0, column = 0;  // where it starts
  char32_t code = 0;        // as shown: DEC line drawing already turned into box characters
  int columns = 1;          // 2 for a wide character, 0 for a combining mark
  std::string_view utf8;    // its UTF-8
  const CellLook* look = nullptr;
};

// Reads the capture and calls visit for every character it prints, row after row ('\n' ends a
// row; the state carries over).
void read_capture(std::string_view text, const std::function<void(const CapturedChar&)>& visit);

// The terminal columns a character takes: 2 for the wide East Asian ones and the emoji, 0 for
// combining marks.
int columns_of(char32_t c);

}  // namespace tty
