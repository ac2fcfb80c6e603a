// Parsing the screen read back from tmux, the Linux console, or the terminal's cursor report.
#include "platform/term/screen_seed.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/term/attributes.h"
#include "platform/term/cp437.h"

namespace tty {

namespace {

struct Rgb {
  int r, g, b;
};

constexpr Rgb kPcPalette[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

// A colour as SGR gives it: the default, one of the 256, or RGB.
struct Colour {
  enum Kind { fallback, palette, rgb } kind = fallback;
  int index = 0;
  Rgb value{0, 0, 0};
};

struct SgrState {
  Colour fg, bg;
  bool bold = false, underline = false, blink = false, reverse = false, hidden = false;
  // Kept only to draw the user's cells again as they were.
  bool dim = false, italic = false, strike = false, overline = false;
};

// Reads an extended colour (5;n or 2;r;g;b) starting at params[i] (just after 38 or 48).
Colour extended_colour(const std::vector<int>& params, size_t& i) {
  Colour colour;
  if (i + 1 < params.size() && params[i] == 5) {
    colour.kind = Colour::palette;
    colour.index = params[i + 1] & 0xFF;
    i += 1;
  } else if (i + 3 < params.size() && params[i] == 2) {
    colour.kind = Colour::rgb;
    colour.value = Rgb{params[i + 1] & 0xFF, params[i + 2] & 0xFF, params[i + 3] & 0xFF};
    i += 3;
  }
  return colour;
}

Colour palette(int index) {
  Colour colour;
  colour.kind = Colour::palette;
  colour.index = index;
  return colour;
}

void apply_sgr(const std::vector<int>& params, SgrState& s) {
  if (params.empty()) {
    s = SgrState{};
    return;
  }
  for (size_t i = 0; i < params.size(); ++i) {
    const int p = params[i];
    if (p == 0)
      s = SgrState{};
    else if (p == 1)
      s.bold = true;
    else if (p == 2)
      s.dim = true;
    else if (p == 3)
      s.italic = true;
    else if (p == 9)
      s.strike = true;
    else if (p == 53)
      s.overline = true;
    else if (p == 23)
      s.italic = false;
    else if (p == 29)
      s.strike = false;
    else if (p == 55)
      s.overline = false;
    else if (p == 4)
      s.underline = true;
    else if (p == 5 || p == 6)
      s.blink = true;
    else if (p == 7)
      s.reverse = true;
    else if (p == 8)
      s.hidden = true;
    else if (p == 22)
      s.bold = s.dim = false;
    else if (p == 24)
      s.underline = false;
    else if (p == 25)
      s.blink = false;
    else if (p == 27)
      s.reverse = false;
    else if (p == 28)
      s.hidden = false;
    else if (p >= 30 && p <= 37)
      s.fg = palette(p - 30);
    else if (p == 38 && i + 1 < params.size())
      s.fg = extended_colour(params, ++i);
    else if (p == 39)
      s.fg = Colour{};
    else if (p >= 40 && p <= 47)
      s.bg = palette(p - 40);
    else if (p == 48 && i + 1 < params.size())
      s.bg = extended_colour(params, ++i);
    else if (p == 49)
      s.bg = Colour{};
    else if (p >= 90 && p <= 97)
      s.fg = palette(p - 90 + 8);
    else if (p >= 100 && p <= 107)
      s.bg = palette(p - 100 + 8);
  }
}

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

uint8_t colour_attribute(const SgrState& s) {
  int fg = pc_colour_of(s.fg, 7, false);
  int bg = pc_colour_of(s.bg, 0, true);
  if (s.bold && fg < 8) fg += 8;
  if (s.reverse) {
    const int old_fg = fg;
    fg = bg;
    bg = old_fg & 7;
  }
  if (s.hidden) fg = bg;
  return static_cast<uint8_t>((s.blink ? 0x80 : 0) | bg << 4 | fg);
}

uint8_t mono_attribute(const SgrState& s) {
  if (s.hidden) return 0x00;
  const bool dark_background = s.bg.kind == Colour::fallback || pc_colour_of(s.bg, 0, true) == 0;
  uint8_t attr = (s.reverse || !dark_background) ? 0x70 : (s.underline ? 0x01 : 0x07);
  if (s.bold) attr |= 0x08;
  if (s.blink) attr |= 0x80;
  return attr;
}

void append_colour(std::string& out, const Colour& colour, int base) {
  if (colour.kind == Colour::fallback) return;
  out += ';';
  if (colour.kind == Colour::palette && colour.index < 8) {
    out += std::to_string(base + colour.index);
  } else if (colour.kind == Colour::palette && colour.index < 16) {
    out += std::to_string(base + 60 + colour.index - 8);
  } else if (colour.kind == Colour::palette) {
    out += std::to_string(base + 8) + ";5;" + std::to_string(colour.index);
  } else {
    out += std::to_string(base + 8) + ";2;" + std::to_string(colour.value.r) + ";" +
           std::to_string(colour.value.g) + ";" + std::to_string(colour.value.b);
  }
}

// The SGR parameters that give a cell this look again, without the leading 0.
std::string style_of(const SgrState& s) {
  std::string out;
  const std::pair<bool, const char*> flags[] = {
      {s.bold, ";1"},    {s.dim, ";2"},    {s.italic, ";3"}, {s.underline, ";4"}, {s.blink, ";5"},
      {s.reverse, ";7"}, {s.hidden, ";8"}, {s.strike, ";9"}, {s.overline, ";53"},
  };
  for (const auto& [on, code] : flags) {
    if (on) out += code;
  }
  append_colour(out, s.fg, 30);
  append_colour(out, s.bg, 40);
  return out.empty() ? out : out.substr(1);
}

// The terminal columns a character takes: 2 for the wide East Asian ones, 0 for combining marks.
int columns_of(char32_t c) {
  if ((c >= 0x0300 && c <= 0x036F) || (c >= 0x200B && c <= 0x200F) ||
      (c >= 0xFE00 && c <= 0xFE0F)) {
    return 0;
  }
  if ((c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
      (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
      (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
      (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F) ||
      (c >= 0x1F900 && c <= 0x1F9FF) || (c >= 0x20000 && c <= 0x3FFFD)) {
    return 2;
  }
  return 1;
}

// Decodes one UTF-8 character at text[i], advancing i; a broken sequence gives U+FFFD.
char32_t next_utf8(const std::string& text, size_t& i) {
  const unsigned char first = static_cast<unsigned char>(text[i++]);
  if (first < 0x80) return first;
  int more = first >= 0xF0 ? 3 : first >= 0xE0 ? 2 : first >= 0xC0 ? 1 : -1;
  if (more < 0) return 0xFFFD;
  char32_t c = first & (0x3F >> more);
  for (; more > 0; --more) {
    if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 0xFFFD;
    c = c << 6 | (static_cast<unsigned char>(text[i++]) & 0x3F);
  }
  return c > 0x10FFFF ? 0xFFFD : c;
}

// Skips an escape sequence at text[i] (the ESC); an SGR one is applied to the state.
void escape_sequence(const std::string& text, size_t& i, SgrState& state) {
  ++i;
  if (i >= text.size() || text[i] != '[') {
    if (i < text.size()) ++i;
    return;
  }
  ++i;
  std::vector<int> params;
  int value = 0;
  bool have_value = false;
  while (i < text.size()) {
    const char c = text[i++];
    if (c >= '0' && c <= '9') {
      value = value < 100000 ? value * 10 + (c - '0') : value;
      have_value = true;
    } else if (c == ';' || c == ':') {
      params.push_back(have_value ? value : 0);
      value = 0;
      have_value = false;
    } else if (c >= 0x40 && c <= 0x7E) {
      if (have_value || !params.empty()) params.push_back(have_value ? value : 0);
      if (c == 'm') apply_sgr(params, state);
      return;
    }
  }
}

}  // namespace

SeedScreen::SeedScreen() : page(pc::filled_text_page(' ', 0x07)) {}

int nearest_pc_colour(int red, int green, int blue, bool dark_only) {
  int best = 0;
  long best_distance = -1;
  for (int i = 0; i < (dark_only ? 8 : 16); ++i) {
    const long dr = red - kPcPalette[i].r, dg = green - kPcPalette[i].g,
               db = blue - kPcPalette[i].b;
    const long distance = dr * dr + dg * dg + db * db;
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

namespace {

// Walks a capture: visit(row, column, character, columns, its UTF-8 bytes, the look) for every
// printable character, at the column it starts in (a combining mark takes 0 columns).
template <class Visit>
void walk_capture(const std::string& text, Visit visit) {
  SgrState state;
  int row = 0, column = 0;
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char byte = static_cast<unsigned char>(text[i]);
    if (byte == 0x1B) {
      escape_sequence(text, i, state);
      continue;
    }
    if (byte == '\n') {
      ++row;
      column = 0;
      ++i;
      continue;
    }
    const size_t start = i;
    const char32_t c = next_utf8(text, i);
    if (c < 0x20 || c == 0x7F) continue;
    const int columns = columns_of(c);
    visit(row, column, c, columns, text.substr(start, i - start), state);
    column += columns;
  }
}

}  // namespace

void parse_pane_capture(const std::string& text, int top, bool mono, SeedScreen* seed) {
  walk_capture(text, [&](int line, int column, char32_t c, int columns, const std::string&,
                         const SgrState& state) {
    const int row = line - top;
    for (int part = 0; part < columns; ++part) {
      if (row < 0 || row >= pc::kTextRows || column + part >= pc::kTextColumns) continue;
      const int glyph = part == 0 ? cp437_from_unicode(c) : 0x20;
      uint8_t* cell = &seed->page[pc::cell_offset(column + part, row)];
      cell[0] = static_cast<uint8_t>(glyph < 0 ? '?' : glyph);
      cell[1] = mono ? mono_attribute(state) : colour_attribute(state);
    }
  });
}

void parse_pane_cells(const std::string& text, int width, int height, ScreenCopy* copy) {
  copy->resize(width, height);
  walk_capture(text, [&](int row, int column, char32_t, int columns, const std::string& bytes,
                         const SgrState& state) {
    if (row >= copy->height) return;
    if (columns == 0) {
      // A combining mark belongs to the character before it (the left half of a wide one).
      int owner = column - 1;
      if (owner > 0 && owner < copy->width && copy->at(owner, row).text.empty()) --owner;
      if (owner >= 0 && owner < copy->width) copy->at(owner, row).text += bytes;
      return;
    }
    if (column + columns > copy->width) return;
    ScreenCell& cell = copy->at(column, row);
    cell = ScreenCell{bytes, style_of(state), columns == 2};
    if (cell.wide) copy->at(column + 1, row) = ScreenCell{"", cell.style, false};
  });
}

bool parse_pane_info(const std::string& text, PaneInfo* info) {
  PaneInfo parsed;
  if (std::sscanf(text.c_str(), "%d %d %d %d", &parsed.width, &parsed.height, &parsed.cursor_x,
                  &parsed.cursor_y) != 4) {
    return false;
  }
  if (parsed.width <= 0 || parsed.height <= 0 || parsed.cursor_x < 0 || parsed.cursor_y < 0) {
    return false;
  }
  *info = parsed;
  return true;
}

bool parse_vcsa(const uint8_t* data, size_t length, uint16_t hi_font_mask,
                const std::vector<int>* glyphs, SeedScreen* seed) {
  if (length < 4) return false;
  const int rows = data[0], columns = data[1], x = data[2], y = data[3];
  if (rows < pc::kTextRows || columns < pc::kTextColumns ||
      length < 4 + static_cast<size_t>(rows) * columns * 2) {
    return false;
  }
  const int top = seed_top_row(y < rows ? y : rows - 1);
  for (int row = 0; row < pc::kTextRows; ++row) {
    for (int column = 0; column < pc::kTextColumns; ++column) {
      const uint8_t* cell = data + 4 + ((top + row) * columns + column) * 2;
      uint16_t word = static_cast<uint16_t>(cell[1] << 8 | cell[0]);
      int position = word & 0xFF;
      if (hi_font_mask != 0) {
        // The font bit is taken out and the attribute bits above it come down again.
        if (word & hi_font_mask) position |= 0x100;
        const uint16_t below = static_cast<uint16_t>(hi_font_mask - 1) & 0xFF00;
        word = static_cast<uint16_t>((word & below) | ((word >> 1) & ~below & 0xFF00));
      }
      int ch = position & 0xFF;
      if (glyphs && static_cast<size_t>(position) < glyphs->size()) {
        ch = (*glyphs)[position] < 0 ? '?' : (*glyphs)[position];
      }
      uint8_t* out = &seed->page[pc::cell_offset(column, row)];
      out[0] = static_cast<uint8_t>(ch);
      out[1] = static_cast<uint8_t>(word >> 8);
    }
  }
  seed->top_row = top;
  seed->cursor_row = y - top < pc::kTextRows ? y - top : pc::kTextRows - 1;
  seed->cursor_column = x < pc::kTextColumns ? x : pc::kTextColumns - 1;
  return true;
}

bool take_cursor_report(std::string& bytes, int* row, int* column) {
  for (size_t start = bytes.find("\x1b["); start != std::string::npos;
       start = bytes.find("\x1b[", start + 1)) {
    size_t i = start + 2;
    long values[2] = {0, 0};
    int which = 0;
    bool digits = false;
    for (; i < bytes.size(); ++i) {
      const char c = bytes[i];
      if (c >= '0' && c <= '9') {
        if (values[which] < 100000) values[which] = values[which] * 10 + (c - '0');
        digits = true;
      } else if (c == ';' && which == 0 && digits) {
        which = 1;
        digits = false;
      } else {
        break;
      }
    }
    if (i < bytes.size() && bytes[i] == 'R' && which == 1 && digits) {
      *row = values[0] > 0 ? static_cast<int>(values[0]) - 1 : 0;
      *column = values[1] > 0 ? static_cast<int>(values[1]) - 1 : 0;
      bytes.erase(start, i + 1 - start);
      return true;
    }
  }
  return false;
}

}  // namespace tty
