// PC attributes as SGR sequences.
#include "platform/term/attributes.h"

#include <vector>

namespace tty {

namespace {

std::string sgr(const std::vector<int>& codes) {
  if (codes.empty()) return {};
  std::string out = "\x1b[";
  for (size_t i = 0; i < codes.size(); ++i) {
    if (i) out += ';';
    out += std::to_string(codes[i]);
  }
  out += 'm';
  return out;
}

// The codes that set every part of `to` that differs from `from`.
void append_changes(const Look& from, const Look& to, std::vector<int>& codes) {
  if (from.bold != to.bold) codes.push_back(to.bold ? 1 : 22);
  if (from.underline != to.underline) codes.push_back(to.underline ? 4 : 24);
  if (from.blink != to.blink) codes.push_back(to.blink ? 5 : 25);
  if (from.reverse != to.reverse) codes.push_back(to.reverse ? 7 : 27);
  if (from.fg != to.fg) codes.push_back(sgr_colour_code(to.fg, false));
  if (from.bg != to.bg) codes.push_back(sgr_colour_code(to.bg, true));
}

}  // namespace

Look look_of(uint8_t attr, Display display) {
  Look look;
  if (display == Display::mono) {
    if (hides_glyph(attr, display)) return look;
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
    look.fg = ansi_colour(fg & 7);
    look.bold = (fg & 8) != 0;
  }
  return look;
}

bool hides_glyph(uint8_t attr, Display display) {
  return display == Display::mono && (attr & 0x77) == 0;
}

bool blank_looks_same(const Look& a, const Look& b) {
  if (a.bg != b.bg || a.reverse != b.reverse || a.underline != b.underline) return false;
  // Reversed, the foreground colours the blank, and blinking shows.
  return !a.reverse || (a.fg == b.fg && a.bold == b.bold && a.blink == b.blink);
}

std::string sgr_change(const Look* from, const Look& to) {
  std::vector<int> fresh{0};
  append_changes(Look{}, to, fresh);
  if (from == nullptr) return sgr(fresh);
  if (*from == to) return {};
  std::vector<int> change;
  append_changes(*from, to, change);
  const std::string a = sgr(change), b = sgr(fresh);
  return a.size() <= b.size() ? a : b;
}

}  // namespace tty
