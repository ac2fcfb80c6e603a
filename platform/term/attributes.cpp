// PC attributes as SGR sequences.
#include "platform/term/attributes.h"

#include <string>
#include <vector>

namespace tty {

namespace {

// Turns PC attribute bytes and terminal looks into SGR escape sequences. look_of decodes a byte
// for one kind of display, cell_look_of widens the result to a CellLook, and append_changes lists
// the codes that lead from one CellLook to another. sgr_between builds that list twice, from the
// known look and from a reset, and returns the shorter sequence. No state is kept between calls,
// so the caller has to remember the look it sent last.
std::string sgr(const std::vector<std::string>& codes) {
  if (codes.empty()) return {};
  std::string out = "\x1b[";
  for (size_t i = 0; i < codes.size(); ++i) {
    if (i) out += ';';
    out += codes[i];
  }
  out += 'm';
  return out;
}

// Palette colours below 16 take the single short code, the rest the extended form: index 208 as a
// foreground gives 38;5;208. The default colour is asked for as -1.
std::string colour_code(const Colour& colour, bool background) {
  switch (colour.kind) {
    case Colour::palette:
      if (colour.index < 16) return std::to_string(sgr_colour_code(colour.index, background));
      return (background ? "48;5;" : "38;5;") + std::to_string(colour.index);
    case Colour::rgb:
      return (background ? "48;2;" : "38;2;") + std::to_string(colour.value.r) + ";" +
             std::to_string(colour.value.g) + ";" + std::to_string(colour.value.b);
    default:
      return std::to_string(sgr_colour_code(-1, background));
  }
}

void flag(bool from, bool to, const char* on, const char* off, std::vector<std::string>& codes) {
  if (from != to) codes.push_back(to ? on : off);
}

// The codes that set every part of `to` that differs from `from`.
void append_changes(const CellLook& from, const CellLook& to, std::vector<std::string>& codes) {
  // 22 ends both bold and dim: after it, what stays on is set again.
  if ((from.bold && !to.bold) || (from.dim && !to.dim)) {
    // From bold and dim to dim alone this gives 22;2.
    codes.push_back("22");
    if (to.bold) codes.push_back("1");
    if (to.dim) codes.push_back("2");
  } else {
    // Neither of the two is being switched off here, so these calls can only add 1 or 2.
    flag(from.bold, to.bold, "1", "22", codes);
    flag(from.dim, to.dim, "2", "22", codes);
  }
  flag(from.italic, to.italic, "3", "23", codes);
  if (from.underline != to.underline) {
    // Styles from 2 up need the colon: 4:3 is curly, while 4;3 would mean single underline and
    // italic.
    codes.push_back(to.underline == 0   ? "24"
                    : to.underline == 1 ? "4"
                                        : "4:" + std::to_string(to.underline));
  }
  flag(from.blink, to.blink, "5", "25", codes);
  flag(from.reverse, to.reverse, "7", "27", codes);
  flag(from.hidden, to.hidden, "8", "28", codes);
  flag(from.strike, to.strike, "9", "29", codes);
  flag(from.overline, to.overline, "53", "55", codes);
  if (from.fg != to.fg) codes.push_back(colour_code(to.fg, false));
  if (from.bg != to.bg) codes.push_back(colour_code(to.bg, true));
}

Colour ansi(int colour) {
  return colour < 0 ? Colour{} : Colour{Colour::palette, colour, {}};
}

}  // namespace

Look look_of(uint8_t attr, Display display) {
  Look look;
  if (display == Display::mono) {
    if (hides_glyph(attr, display)) return look;
    // The mask leaves out the bright and blink bits, so F0h is reverse with blink, and 09h below
    // is underline with bold.
    look.reverse = (attr & 0x77) == 0x70;
    look.underline = (attr & 0x07) == 0x01;
    look.bold = (attr & 0x08) != 0;
    look.blink = (attr & 0x80) != 0;
    return look;
  }
  const int fg = attr & 0x0F;
  look.bg = ansi_colour(attr >> 4 & 0x07);
  look.blink = (attr & 0x80) != 0;
  if (display == Display::colour16) {
    look.fg = ansi_colour(fg);
  } else {
    // Attribute 1Eh has foreground 14: here it becomes PC colour 6 with bold, on 16 colours it
    // stays one bright colour.
    look.fg = ansi_colour(fg & 7);
    look.bold = (fg & 8) != 0;
  }
  return look;
}

bool hides_glyph(uint8_t attr, Display display) {
  return display == Display::mono && (attr & 0x77) == 0;
}

CellLook cell_look_of(const Look& look) {
  CellLook cell;
  cell.fg = ansi(look.fg);
  cell.bg = ansi(look.bg);
  cell.bold = look.bold;
  cell.underline = look.underline ? 1 : 0;
  cell.reverse = look.reverse;
  cell.blink = look.blink;
  return cell;
}

bool blank_looks_same(const CellLook& a, const CellLook& b) {
  if (a.bg != b.bg || a.reverse != b.reverse || a.underline != b.underline ||
      a.strike != b.strike || a.overline != b.overline) {
    return false;
  }
  // Reversed, the foreground colours the blank, and blinking shows.
  return !a.reverse || (a.fg == b.fg && a.bold == b.bold && a.dim == b.dim && a.blink == b.blink);
}

bool blank_looks_same(const Look& a, const Look& b) {
  return blank_looks_same(cell_look_of(a), cell_look_of(b));
}

std::string sgr_between(const CellLook* from, const CellLook& to) {
  // The reset comes first, so only what differs from the default look has to follow it.
  std::vector<std::string> fresh{"0"};
  append_changes(CellLook{}, to, fresh);
  if (from == nullptr) return sgr(fresh);
  if (*from == to) return {};
  std::vector<std::string> change;
  append_changes(*from, to, change);
  const std::string a = sgr(change), b = sgr(fresh);
  // From bold to plain the change is ESC[22m and the fresh start ESC[0m, so the latter wins; a tie
  // goes to the change.
  return a.size() <= b.size() ? a : b;
}

std::string sgr_change(const Look* from, const Look& to) {
  if (from == nullptr) return sgr_between(nullptr, cell_look_of(to));
  const CellLook was = cell_look_of(*from);
  return sgr_between(&was, cell_look_of(to));
}

std::string sgr_parameters(const CellLook& look) {
  std::vector<std::string> codes;
  append_changes(CellLook{}, look, codes);
  std::string out;
  for (const std::string& code : codes) out += (out.empty() ? "" : ";") + code;
  return out;
}

}  // namespace tty
