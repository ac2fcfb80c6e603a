// tmux's pane borders, their labels and the status line.
#include "platform/term/tmux_borders.h"

#include <algorithm>
#include <cstdio>

#include "platform/term/cp437.h"

namespace tty {

BorderLines border_lines_of(const std::string& option) {
  if (option == "double") return BorderLines::doubled;
  if (option == "heavy") return BorderLines::heavy;
  if (option == "simple") return BorderLines::simple;
  if (option == "number") return BorderLines::number;
  return BorderLines::single;
}

BorderStatus border_status_of(const std::string& option) {
  if (option == "top") return BorderStatus::top;
  if (option == "bottom") return BorderStatus::bottom;
  return BorderStatus::off;
}

BorderIndicators border_indicators_of(const std::string& option) {
  if (option == "off") return BorderIndicators::off;
  if (option == "both") return BorderIndicators::both;
  if (option == "arrows") return BorderIndicators::arrows;
  return BorderIndicators::colour;
}

namespace {

bool inside(const PaneFrame& pane, int x, int y) {
  return x >= pane.left && x < pane.left + pane.width && y >= pane.top &&
         y < pane.top + pane.height;
}

// tmux gives half of the line between two panes alone to each: side by side when the second
// does not start at the left edge, one over the other when it does not start at the top.
bool two_side_by_side(const std::vector<PaneFrame>& panes) {
  return panes.size() == 2 && panes[1].left != 0;
}
bool two_stacked(const std::vector<PaneFrame>& panes) {
  return panes.size() == 2 && panes[1].top != 0;
}

// Which of the pane's two lines down the cell is on: its left one (first) or its right one
// (second). With the pane and the cell turned over the diagonal, the lines across: top or bottom.
enum class Line { none, first, second };
Line on_line_down(const PaneFrame& pane, bool split, int x, int y) {
  const int right = pane.left + pane.width, bottom = pane.top + pane.height;
  if (split) {
    if (pane.left == 0 && x == pane.width && y <= pane.height / 2) return Line::second;
    if (pane.left != 0 && x == pane.left - 1 && y > pane.height / 2) return Line::first;
    return Line::none;
  }
  if ((pane.top == 0 || y >= pane.top - 1) && y <= bottom) {
    if (pane.left != 0 && x == pane.left - 1) return Line::first;
    if (x == right) return Line::second;
  }
  return Line::none;
}

// The characters for a cell joining (in this order) up and down; left and right; right and
// down; left and down; up and right; up and left; left, right and down; left, right and up; up,
// down and right; up, down and left; all four.
constexpr char32_t kLineSets[4][11] = {
    {U'\u2502', U'\u2500', U'\u250c', U'\u2510', U'\u2514', U'\u2518', U'\u252c', U'\u2534',
     U'\u251c', U'\u2524', U'\u253c'},
    {U'\u2551', U'\u2550', U'\u2554', U'\u2557', U'\u255a', U'\u255d', U'\u2566', U'\u2569',
     U'\u2560', U'\u2563', U'\u256c'},
    {U'\u2503', U'\u2501', U'\u250f', U'\u2513', U'\u2517', U'\u251b', U'\u2533', U'\u253b',
     U'\u2523', U'\u252b', U'\u254b'},
    {U'|', U'-', U'+', U'+', U'+', U'+', U'+', U'+', U'+', U'+', U'+'},
};

int shape_of(bool up, bool down, bool left, bool right) {
  const bool vertical = up || down, horizontal = left || right;
  if (vertical && horizontal) {
    if (up && down && left && right) return 10;
    if (up && down) return right ? 8 : 9;
    if (left && right) return down ? 6 : 7;
    if (down) return right ? 2 : 3;
    return right ? 4 : 5;
  }
  return horizontal ? 1 : 0;
}

// A style's words: tmux takes commas and blanks between them.
std::vector<std::string> style_words(const std::string& style) {
  std::vector<std::string> words;
  size_t start = 0;
  while (start <= style.size()) {
    size_t end = style.find_first_of(", ", start);
    if (end == std::string::npos) end = style.size();
    if (end > start) words.push_back(style.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

// A tmux colour: a name, brightNAME, colourN, #rrggbb or default (the base's).
bool colour_of(const std::string& name, const Colour& base, Colour* colour) {
  static const char* const kNames[8] = {"black", "red",     "green", "yellow",
                                        "blue",  "magenta", "cyan",  "white"};
  for (int i = 0; i < 8; ++i) {
    if (name == kNames[i]) return *colour = Colour{Colour::palette, i, {}}, true;
    if (name == std::string("bright") + kNames[i]) {
      return *colour = Colour{Colour::palette, i + 8, {}}, true;
    }
  }
  unsigned index = 0, red = 0, green = 0, blue = 0;
  char rest = 0;
  if ((std::sscanf(name.c_str(), "colour%u%c", &index, &rest) == 1 ||
       std::sscanf(name.c_str(), "color%u%c", &index, &rest) == 1) &&
      index < 256) {
    return *colour = Colour{Colour::palette, static_cast<int>(index), {}}, true;
  }
  if (name.size() == 7 && std::sscanf(name.c_str(), "#%2x%2x%2x", &red, &green, &blue) == 3) {
    *colour = Colour{Colour::rgb, 0,
                     Rgb{static_cast<int>(red), static_cast<int>(green), static_cast<int>(blue)}};
    return true;
  }
  if (name == "default") return *colour = base, true;
  return false;
}

// An attribute word of a style ("bold", "noreverse"); false when it is none.
bool apply_attribute(const std::string& word, CellLook* look) {
  const bool off = word.rfind("no", 0) == 0 && word != "none";
  const std::string name = off ? word.substr(2) : word;
  const bool on = !off;
  if (name == "bold" || name == "bright") return look->bold = on, true;
  if (name == "dim") return look->dim = on, true;
  if (name == "italics") return look->italic = on, true;
  if (name == "underscore") return look->underline = on ? 1 : 0, true;
  if (name == "double-underscore") return look->underline = on ? 2 : 0, true;
  if (name == "curly-underscore") return look->underline = on ? 3 : 0, true;
  if (name == "dotted-underscore") return look->underline = on ? 4 : 0, true;
  if (name == "dashed-underscore") return look->underline = on ? 5 : 0, true;
  if (name == "blink") return look->blink = on, true;
  if (name == "reverse") return look->reverse = on, true;
  if (name == "hidden") return look->hidden = on, true;
  if (name == "strikethrough") return look->strike = on, true;
  if (name == "overline") return look->overline = on, true;
  return false;
}

}  // namespace

BorderSide pane_border_side(const std::vector<PaneFrame>& panes, size_t pane,
                            const BorderRules& rules, int x, int y) {
  const PaneFrame& frame = panes[pane];
  if (inside(frame, x, y)) return BorderSide::none;
  const bool halves =
      rules.status == BorderStatus::off &&
      (rules.indicators == BorderIndicators::colour || rules.indicators == BorderIndicators::both);
  const Line down = on_line_down(frame, halves && two_side_by_side(panes), x, y);
  if (down != Line::none) return down == Line::first ? BorderSide::left : BorderSide::right;
  const PaneFrame turned{frame.top, frame.left, frame.height, frame.width};
  const Line across = on_line_down(turned, halves && two_stacked(panes), y, x);
  // Labels on top leave the bottom line to the pane below; labels below, the top line.
  if (across == Line::first && rules.status != BorderStatus::bottom) return BorderSide::top;
  if (across == Line::second && rules.status != BorderStatus::top) return BorderSide::bottom;
  return BorderSide::none;
}

char32_t border_arrow(bool up, bool down, bool left, bool right, BorderSide side,
                      bool after_left_column, bool after_top_row) {
  enum { kDown = 0, kAcross = 1, kJoinBelow = 6, kJoinAbove = 7, kJoinRight = 8, kJoinLeft = 9 };
  const int shape = shape_of(up, down, left, right);
  const bool across = after_left_column &&
                      (shape == kAcross || (shape == kJoinBelow && side == BorderSide::bottom) ||
                       (shape == kJoinAbove && side == BorderSide::top));
  const bool downward =
      after_top_row && (shape == kDown || (shape == kJoinRight && side == BorderSide::right) ||
                        (shape == kJoinLeft && side == BorderSide::left));
  if (!across && !downward) return 0;
  switch (side) {
    case BorderSide::left:
      return U'\u2192';
    case BorderSide::right:
      return U'\u2190';
    case BorderSide::top:
      return U'\u2193';
    case BorderSide::bottom:
      return U'\u2191';
    case BorderSide::none:
      break;
  }
  return 0;
}

char32_t border_glyph(BorderLines lines, bool up, bool down, bool left, bool right, int index) {
  if (lines == BorderLines::number) return static_cast<char32_t>(U'0' + (index % 10 + 10) % 10);
  return kLineSets[static_cast<int>(lines)][shape_of(up, down, left, right)];
}

void apply_style(const std::string& style, const CellLook& base, CellLook* look) {
  for (const std::string& word : style_words(style)) {
    if (word == "default") {
      *look = base;
    } else if (word.rfind("fg=", 0) == 0) {
      colour_of(word.substr(3), base.fg, &look->fg);
    } else if (word.rfind("bg=", 0) == 0) {
      colour_of(word.substr(3), base.bg, &look->bg);
    } else if (word == "none" || word == "noattr") {
      *look = CellLook{look->fg, look->bg};
    } else {
      apply_attribute(word, look);  // other words (align=, fill=, list...) change no cell's look
    }
  }
}

namespace {

// The parts of a label that #[align=...] chooses, each drawn at its place.
enum Part { kLeft, kCentre, kRight, kAbsoluteCentre, kParts };

// Where the text of a format goes as its styles say: the part of #[align=...], the list of
// #[list=on] (drawn with the part it was aligned to), or nowhere (the list's markers, which show
// only for a list too long for the line); and the look #[default] goes back to (#[push-default]
// makes the current look that default until #[pop-default]).
struct Placing {
  int part = kLeft;
  bool in_list = false, marker = false;
  int list_part = kLeft;
  std::optional<Colour> fill;
  CellLook default_look;
};

void apply_placing(const std::string& style, const CellLook& base, const CellLook& look,
                   Placing* placing) {
  for (const std::string& word : style_words(style)) {
    if (word == "align=left") placing->part = kLeft;
    if (word == "align=centre") placing->part = kCentre;
    if (word == "align=right") placing->part = kRight;
    if (word == "align=absolute-centre") placing->part = kAbsoluteCentre;
    if (word == "list=on" || word == "list=focus") placing->in_list = true, placing->marker = false;
    if (word == "list=left-marker" || word == "list=right-marker") placing->marker = true;
    if (word == "nolist") placing->in_list = placing->marker = false;
    if (word == "push-default") placing->default_look = look;
    if (word == "pop-default") placing->default_look = base;
    Colour colour;
    if (word.rfind("fill=", 0) == 0 && colour_of(word.substr(5), base.bg, &colour)) {
      placing->fill = colour;
    }
  }
  if (placing->in_list && style.find("list=on") != std::string::npos) {
    placing->list_part = placing->part;
  }
}

// Copies `count` cells of the part from `from` on to the line at `at`; a wide character cut in
// two leaves a blank in its look.
void put_part(const std::vector<ScreenCell>& part, int at, int from, int count,
              std::vector<std::optional<ScreenCell>>* line) {
  for (int k = 0; k < count; ++k) {
    ScreenCell cell = part[from + k];
    const bool right_half_alone = k == 0 && cell.text.empty();
    const bool left_half_alone = k == count - 1 && cell.wide;
    if (right_half_alone || left_half_alone) cell = ScreenCell{" ", cell.look, false};
    (*line)[at + k] = cell;
  }
}

}  // namespace

std::vector<std::optional<ScreenCell>> label_line(const std::string& label, const CellLook& base,
                                                  int columns) {
  if (columns <= 0) return {};
  // The parts, and the list as the last of them.
  std::vector<ScreenCell> parts[kParts + 1];
  bool full[kParts + 1] = {};
  Placing placing;
  placing.default_look = base;
  CellLook look = base;
  std::string text;  // the characters since the last style
  auto put_text = [&] {
    const int part = placing.in_list ? kParts : placing.part;
    std::vector<ScreenCell>& cells = parts[part];
    if (placing.marker) text.clear();
    read_capture(text, [&](const CapturedChar& c) {
      if (c.columns == 0) {
        if (!cells.empty()) cells.back().text += c.utf8;  // a combining mark
        return;
      }
      // Each part holds what fits the line, up to the first character that does not.
      if (full[part] || static_cast<int>(cells.size()) + c.columns > columns) {
        full[part] = true;
        return;
      }
      cells.push_back(ScreenCell{std::string(c.utf8), look, c.columns == 2});
      if (c.columns == 2) cells.push_back(ScreenCell{"", look, false});
    });
    text.clear();
  };
  // A run of "#" before "[": each pair one "#", an even run's "[" one "[", an odd run's last
  // "#" the start of a style; a run before anything else: half of it, rounded up. A style
  // without its "]" leaves the whole label out.
  for (size_t i = 0; i < label.size();) {
    if (label[i] != '#') {
      if (static_cast<unsigned char>(label[i]) >= 0x20 && label[i] != 0x7f) text += label[i];
      ++i;  // controls are no part of a label
      continue;
    }
    size_t run = 1;
    while (i + run < label.size() && label[i + run] == '#') ++run;
    if (i + run >= label.size() || label[i + run] != '[') {
      text.append((run + 1) / 2, '#');
      i += run;
      continue;
    }
    text.append(run / 2, '#');
    if (run % 2 == 0) {
      text += '[';
      i += run + 1;
      continue;
    }
    const size_t start = i + run + 1, end = label.find(']', start);
    if (end == std::string::npos) return std::vector<std::optional<ScreenCell>>(columns);
    put_text();
    const std::string style = label.substr(start, end - start);
    apply_style(style, placing.default_look, &look);
    apply_placing(style, base, look, &placing);
    i = end + 1;
  }
  put_text();
  // The list stands after the text of its part, before it on the right.
  std::vector<ScreenCell>& with_list = parts[placing.list_part];
  with_list.insert(placing.list_part == kRight ? with_list.begin() : with_list.end(),
                   parts[kParts].begin(), parts[kParts].end());
  if (static_cast<int>(with_list.size()) > columns) with_list.resize(columns);
  std::vector<std::optional<ScreenCell>> line(columns);
  if (placing.fill) {
    CellLook filled;  // the fill's blanks: the background alone, not the border's style
    filled.bg = *placing.fill;
    for (auto& cell : line) cell = ScreenCell{" ", filled, false};
  }
  // Too wide together: the centre gives way first, then the right, then the left.
  const auto size_of = [&](int which) { return static_cast<int>(parts[which].size()); };
  int left = size_of(kLeft), centre = size_of(kCentre), right = size_of(kRight);
  while (left + centre + right > columns) {
    if (centre > 0) {
      --centre;
    } else if (right > 0) {
      --right;
    } else {
      --left;
    }
  }
  put_part(parts[kLeft], 0, 0, left, &line);
  put_part(parts[kRight], columns - right, size_of(kRight) - right, right, &line);
  put_part(parts[kCentre], left + (columns - right - left) / 2 - centre / 2,
           size_of(kCentre) / 2 - centre / 2, centre, &line);
  const int absolute = std::min(size_of(kAbsoluteCentre), columns);
  put_part(parts[kAbsoluteCentre], (columns - absolute) / 2, 0, absolute, &line);
  return line;
}

std::vector<ScreenCell> status_line(const std::string& format, const CellLook& style, int columns) {
  std::vector<ScreenCell> cells(columns > 0 ? columns : 0, ScreenCell{" ", style, false});
  const std::vector<std::optional<ScreenCell>> line = label_line(format, style, columns);
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i]) cells[i] = *line[i];
  }
  return cells;
}

}  // namespace tty
