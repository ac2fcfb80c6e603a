// The client's window, composed from its panes.
#include "platform/term/client_view.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/term/cp437.h"
#include "platform/term/tmux_popup.h"
#include "platform/term/tmux_source.h"

namespace tty {

namespace {

// Asks tmux how the client's window is laid out and rebuilds the part of it under a popup as a
// page of cells. read_client_view drives the work: a query is run, its answer parsed into a
// WindowLayout, compose_window paints panes, borders and labels onto one ScreenCopy, and the page
// is taken from that. Status lines lie outside the window, so they are fetched separately and
// drawn on the page afterwards. Answers and captures carry no names for their parts: they are
// matched by position, so the order of the commands in a query and of layout.panes must agree with
// the code that reads them.
constexpr char kWindowFormat[] =
    "#{window_width} #{window_height} #{?window_offset_x,#{window_offset_x},0} "
    "#{?window_offset_y,#{window_offset_y},0} #{status} #{status-position} #{client_width} "
    "#{client_height} #{pane-border-status} #{pane-border-lines} #{pane-border-indicators} "
    "#{window_zoomed_flag}";
// Tabs part the fields because styles and labels may hold spaces; the numbers before the first tab
// are read by one sscanf. The label comes last so that tabs inside it can be told from separators.
constexpr char kPaneFormat[] =
    "#{pane_id} #{pane_left} #{pane_top} #{pane_width} #{pane_height} #{pane_active} "
    "#{cursor_x} #{cursor_y} #{?scroll_position,#{scroll_position},0} "
    "#{?#{==:#{pane_mode},copy-mode},1,0} #{history_size} #{pane_tty} #{pane_marked}\t"
    "#{E:window-style}\t"
    "#{E:window-active-style}\t#{E:pane-border-style}\t#{E:pane-active-border-style}\t"
    "#{pane_index}\t#{T:pane-border-format}";

// A newline ends a line rather than starting another, so "a\n\nb\n" gives "a", "", "b" and empty
// text gives no lines. Empty lines in the middle are kept, since the parsers count lines by
// position.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Gives one part more than there are separators, so even empty text yields one empty part and
// callers may read the first without a check.
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string::npos ? end : end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

// tmux makes no window larger than this; an answer that says more is no answer of tmux's.
constexpr int kLargestSide = 10000;

bool within(int value, int lowest, int highest) {
  return value >= lowest && value <= highest;
}

// The right and bottom edges are exclusive: a pane at left 0 with width 40 holds columns 0 to 39,
// and column 40 is free for a border.
bool inside(const PaneBox& pane, int x, int y) {
  return x >= pane.left && x < pane.left + pane.width && y >= pane.top &&
         y < pane.top + pane.height;
}

std::vector<PaneFrame> frames_of(const WindowLayout& layout) {
  std::vector<PaneFrame> frames;
  for (const PaneBox& pane : layout.panes) {
    frames.push_back(PaneFrame{pane.left, pane.top, pane.width, pane.height});
  }
  return frames;
}

// Copy mode shows where the view stands, "[position/history]" at the pane's top right.
void show_position(const PaneBox& pane, const CellLook& look, ScreenCopy* cells) {
  const std::string text =
      "[" + std::to_string(pane.scroll) + "/" + std::to_string(pane.history) + "]";
  // Right-aligned: scroll 5 of history 120 in a pane 80 wide is "[5/120]", 7 cells, from column 73
  // to 79.
  const int start = pane.width - static_cast<int>(text.size());
  // A pane too narrow for the whole text shows none of it, which also keeps the writes below
  // inside the row.
  if (start < 0 || cells->height == 0) return;
  // A wide character cut at the left of the text loses its right half.
  if (start > 0 && cells->at(start - 1, 0).wide)
    cells->at(start - 1, 0) = ScreenCell{" ", cells->at(start - 1, 0).look, false};
  for (size_t i = 0; i < text.size(); ++i) {
    cells->at(start + static_cast<int>(i), 0) = ScreenCell{std::string(1, text[i]), look, false};
  }
}

}  // namespace

CellLook look_of_style(const std::string& style) {
  CellLook look;
  apply_style(style, CellLook{}, &look);
  return look;
}

// Colours the program in the pane set itself are kept. Foreground and background are chosen
// separately, so an active style that names only a background still leaves the foreground to the
// normal style.
CellLook pane_cell_look(const PaneBox& pane, CellLook look) {
  auto pick = [&](const Colour& active, const Colour& normal) {
    return pane.active && active.kind != Colour::fallback ? active : normal;
  };
  if (look.fg.kind == Colour::fallback) look.fg = pick(pane.active_style.fg, pane.style.fg);
  if (look.bg.kind == Colour::fallback) look.bg = pick(pane.active_style.bg, pane.style.bg);
  return look;
}

namespace {

// The first pane, from the active one on in the window's order, whose border the cell is on (the
// pane whose colour and number tmux shows there; -1 for none), and on which side of it.
int border_owner(const WindowLayout& layout, const std::vector<PaneFrame>& frames, int x, int y,
                 BorderSide* side) {
  const size_t count = layout.panes.size();
  size_t first = 0;
  for (size_t i = 0; i < count; ++i) {
    if (layout.panes[i].active) first = i;
  }
  const BorderRules rules{layout.status, layout.indicators};
  for (size_t k = 0; k < count; ++k) {
    // Wraps round the list: with three panes and pane 1 active the order is 1, 2, 0. A border
    // shared by two panes therefore goes to the active one first.
    const size_t i = (first + k) % count;
    *side = pane_border_side(frames, i, rules, x, y);
    if (*side != BorderSide::none) return static_cast<int>(i);
  }
  return -1;
}

// The border styles are formats, expanded for the pane the cell is counted to: the active style
// on the active pane's border.
const CellLook& border_look(const WindowLayout& layout, const PaneBox& pane) {
  // The pane's own expanded style wins where there is one, else the window's. The result refers
  // into the layout or the pane, so it must not outlive them.
  if (pane.active) return pane.active_border ? *pane.active_border : layout.active_border;
  return pane.border ? *pane.border : layout.border;
}

// The border test asks the pane layout and not the cells being written, so cells already drawn
// don't change how later ones join.
template <typename IsBorder>
void draw_borders(const WindowLayout& layout, const IsBorder& border, ScreenCopy* window) {
  const std::vector<PaneFrame> frames = frames_of(layout);
  const BorderRules rules{layout.status, layout.indicators};
  int marked = -1;
  for (size_t i = 0; i < layout.panes.size(); ++i) {
    if (layout.panes[i].marked) marked = static_cast<int>(i);
  }
  for (int y = 0; y < window->height; ++y) {
    for (int x = 0; x < window->width; ++x) {
      if (!border(x, y)) continue;
      BorderSide side = BorderSide::none;
      const int owner = border_owner(layout, frames, x, y, &side);
      const bool active = owner >= 0 && layout.panes[owner].active;
      // Neighbours outside the window don't count as border, so a line at the window's edge has no
      // arm pointing out of it.
      const bool up = border(x, y - 1), down = border(x, y + 1), left = border(x - 1, y),
                 right = border(x + 1, y);
      char32_t glyph = border_glyph(layout.lines, up, down, left, right,
                                    owner >= 0 ? layout.panes[owner].index : 0);
      if (active && (layout.indicators == BorderIndicators::arrows ||
                     layout.indicators == BorderIndicators::both)) {
        const PaneBox& pane = layout.panes[owner];
        // An arrow may replace the line glyph only on the active pane's border. The two last tests
        // mark the second column and second row of the pane, and 0 means the line glyph stays.
        const char32_t arrow =
            border_arrow(up, down, left, right, side, x == pane.left + 1, y == pane.top + 1);
        if (arrow != 0) glyph = arrow;
      }
      ScreenCell& cell = window->at(x, y);
      cell.text.clear();
      append_utf8(cell.text, glyph);
      cell.look = owner >= 0 ? border_look(layout, layout.panes[owner]) : layout.border;
      // The marked pane's border shows in reverse.
      if (marked >= 0 && pane_border_side(frames, marked, rules, x, y) != BorderSide::none) {
        // Toggled rather than set, so a border style that is already reversed still stands out.
        // The look is a copy in the cell; the layout's style is untouched.
        cell.look.reverse = !cell.look.reverse;
      }
      cell.wide = false;
    }
  }
}

// Each pane's label line: from two columns in to two before its end, the line in the pane's
// border style (the active one for the active pane; in the number set, the pane's number), and
// over it the label from its start.
void draw_labels(const WindowLayout& layout, ScreenCopy* window) {
  for (const PaneBox& pane : layout.panes) {
    // The label row lies just outside the pane: a pane with top 1 and height 23 has it on row 0 or
    // on row 24.
    const int y = layout.status == BorderStatus::top ? pane.top - 1 : pane.top + pane.height;
    // Two columns are left free at each end: a pane 80 wide at left 0 has 76 label columns, 2 to
    // 77. Panes of 4 columns or fewer get no label.
    const int columns = pane.width - 4;
    if (y < 0 || y >= window->height || columns <= 0) continue;
    const CellLook& base = border_look(layout, pane);
    const std::vector<std::optional<ScreenCell>> label = label_line(pane.label, base, columns);
    for (int i = 0; i < columns; ++i) {
      const int x = pane.left + 2 + i;
      if (x >= window->width) break;
      ScreenCell& cell = window->at(x, y);
      if (label[i]) {
        cell = *label[i];
        continue;
      }
      // The glyph already there may carry the number of another pane that shares this border, so
      // it is written again with this pane's own.
      if (layout.lines == BorderLines::number) {
        cell.text.clear();
        append_utf8(cell.text, border_glyph(layout.lines, false, false, false, false, pane.index));
      }
      // Where the label has no cell, the border glyph stays and just its look changes.
      cell.look = base;
    }
  }
}

}  // namespace

ScreenCopy compose_window(const WindowLayout& layout, const std::vector<std::string>& captures) {
  ScreenCopy window;
  window.resize(layout.width, layout.height);
  auto pane_at = [&](int x, int y) -> const PaneBox* {
    for (const PaneBox& pane : layout.panes) {
      if (inside(pane, x, y)) return &pane;
    }
    return nullptr;
  };
  // A border is whatever cell of the window no pane covers; no separate list of borders is kept.
  auto border = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < layout.width && y < layout.height && !pane_at(x, y);
  };
  // Captures pair with panes by index. A pane without a capture keeps the cells that resize gave
  // it.
  for (size_t i = 0; i < layout.panes.size() && i < captures.size(); ++i) {
    const PaneBox& pane = layout.panes[i];
    ScreenCopy cells;
    parse_pane_cells(captures[i], pane.width, pane.height, &cells);
    // The position goes onto the pane's own cells before they are copied, so it is clipped and
    // coloured together with them.
    if (pane.copy_mode) show_position(pane, layout.mode, &cells);
    for (int row = 0; row < pane.height; ++row) {
      for (int column = 0; column < pane.width; ++column) {
        const int x = pane.left + column, y = pane.top + row;
        if (x >= 0 && y >= 0 && x < window.width && y < window.height) {
          window.at(x, y) = cells.at(column, row);
          window.at(x, y).look = pane_cell_look(pane, window.at(x, y).look);
        }
      }
    }
  }
  // Labels must come after the borders: draw_labels leaves the border glyph standing wherever the
  // label has no cell.
  draw_borders(layout, border, &window);
  if (layout.status != BorderStatus::off) draw_labels(layout, &window);
  return window;
}

std::vector<std::string> window_query() {
  // The ";" arguments chain several commands into one tmux call, whose outputs follow one another:
  // the window's line, three style lines, then the panes. parse_window_answer relies on this
  // order.
  return {"-u", "display-message", "-p", kWindowFormat,
          ";",  "display-message", "-p", "#{E:pane-border-style}",
          ";",  "display-message", "-p", "#{E:pane-active-border-style}",
          ";",  "display-message", "-p", "#{E:mode-style}",
          ";",  "list-panes",      "-F", kPaneFormat};
}

bool parse_window_answer(const std::string& answer, WindowLayout* layout) {
  const std::vector<std::string> lines = lines_of(answer);
  // The window's line, three styles and at least one pane.
  if (lines.size() < 5) return false;
  WindowLayout parsed;
  char status[16] = {}, position[16] = {}, labels[16] = {}, lines_set[16] = {}, shown[16] = {};
  int zoomed = 0;
  // The conversions follow the order of kWindowFormat. Eight must succeed; the last four may be
  // absent and then keep their empty or zero start values. Each %15s leaves room for the
  // terminating zero in its 16 bytes.
  if (std::sscanf(lines[0].c_str(), "%d %d %d %d %15s %15s %d %d %15s %15s %15s %d", &parsed.width,
                  &parsed.height, &parsed.offset_x, &parsed.offset_y, status, position,
                  &parsed.client_width, &parsed.client_height, labels, lines_set, shown,
                  &zoomed) < 8 ||
      !within(parsed.width, 1, kLargestSide) || !within(parsed.height, 1, kLargestSide) ||
      !within(parsed.offset_x, 0, kLargestSide) || !within(parsed.offset_y, 0, kLargestSide) ||
      !within(parsed.client_width, 1, kLargestSide) ||
      !within(parsed.client_height, 1, kLargestSide)) {
    return false;
  }
  const std::string lines_on = status;
  // The option is "on" for one line, "off" for none, or a count such as "2". Other text gives 0
  // through atoi, and a count outside 0 to 5 is taken as 0 below.
  const int status_rows = lines_on == "on" ? 1 : lines_on == "off" ? 0 : std::atoi(status);
  parsed.status_rows = status_rows >= 0 && status_rows <= 5 ? status_rows : 0;
  parsed.rows_above = std::string(position) == "top" ? parsed.status_rows : 0;
  parsed.status = border_status_of(labels);
  parsed.lines = border_lines_of(lines_set);
  parsed.indicators = border_indicators_of(shown);
  parsed.border = look_of_style(lines[1]);
  parsed.active_border = look_of_style(lines[2]);
  parsed.mode = look_of_style(lines[3]);
  // Each remaining line is a pane. The optional fields are taken by how many there are, so a line
  // with the numbers alone still makes a pane with default looks.
  for (size_t i = 4; i < lines.size(); ++i) {
    PaneBox pane;
    const std::vector<std::string> fields = split(lines[i], '\t');
    if (fields.size() >= 3) {
      pane.style = look_of_style(fields[1]);
      pane.active_style = look_of_style(fields[2]);
    }
    // Stands in until the index field is read: the pane's place among those kept so far.
    pane.index = static_cast<int>(parsed.panes.size());
    if (fields.size() >= 7) {
      pane.border = look_of_style(fields[3]);
      pane.active_border = look_of_style(fields[4]);
      pane.index = std::atoi(fields[5].c_str());
      // Splitting also cut the label at its own tabs, so they are put back: a label "a\tb" arrives
      // as fields 6 and 7 and is joined again.
      for (size_t k = 6; k < fields.size(); ++k) pane.label += (k > 6 ? "\t" : "") + fields[k];
    }
    char id[32] = {}, tty[128] = {};
    int active = 0, copy_mode = 0, marked = 0;
    // Twelve of the thirteen conversions must succeed; the marked flag may be missing. Left and
    // top are checked before width and height because they set those limits: in a window 80 wide,
    // a pane at left 40 may be at most 40 wide.
    if (std::sscanf(fields[0].c_str(), "%31s %d %d %d %d %d %d %d %d %d %d %127s %d", id,
                    &pane.left, &pane.top, &pane.width, &pane.height, &active, &pane.cursor_x,
                    &pane.cursor_y, &pane.scroll, &copy_mode, &pane.history, tty, &marked) < 12 ||
        id[0] != '%' || !within(pane.left, 0, parsed.width - 1) ||
        !within(pane.width, 1, parsed.width - pane.left) ||
        !within(pane.top, 0, parsed.height - 1) ||
        !within(pane.height, 1, parsed.height - pane.top) ||
        !within(pane.cursor_x, 0, kLargestSide) || !within(pane.cursor_y, 0, kLargestSide) ||
        pane.scroll < 0) {
      // One bad pane refuses the whole answer. The caller's layout is still untouched, as it is
      // assigned only after the loop.
      return false;
    }
    pane.id = id;
    pane.tty = tty;
    pane.marked = marked != 0;
    pane.active = active != 0;
    pane.copy_mode = copy_mode != 0;
    // A zoomed window shows its active pane alone; the others keep their places unseen.
    if (!zoomed || pane.active) parsed.panes.push_back(pane);
  }
  *layout = parsed;
  return true;
}

std::vector<std::string> window_and_pane_query() {
  std::vector<std::string> query = window_query();
  // Without -t, capture-pane takes the current pane. -e keeps colours and attributes as escape
  // sequences, and -N keeps trailing spaces.
  for (const char* arg :
       {";", "display-message", "-p", kCaptureFollows, ";", "capture-pane", "-p", "-e", "-N"}) {
    query.push_back(arg);
  }
  return query;
}

bool split_window_answer(const std::string& answer, std::string* window, std::string* capture) {
  // The marker counts only as a whole line. Its leading newline also ends the last pane line and
  // is left with the window's part; its trailing one belongs to neither part.
  const std::string marker = std::string("\n") + kCaptureFollows + "\n";
  const size_t at = answer.find(marker);
  if (at == std::string::npos) return false;
  *window = answer.substr(0, at + 1);
  *capture = answer.substr(at + marker.size());
  return true;
}

bool current_pane_is_the_view(const WindowLayout& layout) {
  // A zoomed window passes too, since parsing kept its active pane alone. A scrolled pane does
  // not, because a plain capture shows the live screen and not the scrolled view.
  return layout.panes.size() == 1 && layout.panes[0].active && layout.panes[0].scroll == 0;
}

namespace {

// The cells of every pane: in a window of one pane not scrolled back, the capture that came with
// the layout; otherwise a second call, which knows each pane and the view it shows.
bool read_pane_cells(const WindowLayout& layout, const std::string& current_pane,
                     std::string* all) {
  if (current_pane_is_the_view(layout)) {
    *all = current_pane;
    return true;
  }
  std::vector<std::string> args{"-u"};
  for (const PaneBox& pane : layout.panes) {
    // The size is above 1 once a pane's command has been added after "-u", so a separator goes
    // between commands and not before the first.
    if (args.size() > 1) args.push_back(";");
    for (const char* arg : {"capture-pane", "-p", "-e", "-N", "-t"}) args.push_back(arg);
    args.push_back(pane.id);
    // Row 0 is the top of the live screen and negative rows reach into history. A view 24 high
    // scrolled back 10 is rows -10 to 13, again 24 rows.
    if (pane.scroll > 0) {
      // In copy mode: the view the user looks at.
      for (const std::string& arg :
           {std::string("-S"), std::to_string(-pane.scroll), std::string("-E"),
            std::to_string(pane.height - 1 - pane.scroll)}) {
        args.push_back(arg);
      }
    }
  }
  return run_tmux(args, all);
}

}  // namespace

// Every failing return comes before the first write to the seed, so on false it is as the caller
// left it.
bool read_client_view(int x, int y, bool mono, const char* own_tty, SeedScreen* seed) {
  std::string answer, window_part, current_pane;
  WindowLayout layout;
  if (!run_tmux(window_and_pane_query(), &answer) ||
      !split_window_answer(answer, &window_part, &current_pane) ||
      !parse_window_answer(window_part, &layout)) {
    return false;
  }
  for (const PaneBox& pane : layout.panes) {
    // A null own_tty is passed on as an empty string.
    if (pane.active && !runs_in_popup(ActivePane{pane.id, pane.tty}, own_tty ? own_tty : "")) {
      return false;
    }
  }
  // One negative coordinate is enough to have both replaced.
  if (x < 0 || y < 0) popup_place(layout, &x, &y);
  std::string all;
  if (!read_pane_cells(layout, current_pane, &all)) return false;
  // Each capture is its pane's rows, a line each.
  std::vector<std::string> captures;
  size_t at = 0;
  for (const PaneBox& pane : layout.panes) {
    size_t end = at;
    for (int row = 0; row < pane.height && end != std::string::npos; ++row) {
      end = all.find('\n', end);
      if (end != std::string::npos) ++end;
    }
    if (end == std::string::npos) end = all.size();
    captures.push_back(all.substr(at, end - at));
    at = end;
  }
  const ScreenCopy window = compose_window(layout, captures);
  // The client's cell (x, y) shows the window's (x + offset_x, y + offset_y - rows_above).
  const int left = x + layout.offset_x, top = y + layout.offset_y - layout.rows_above;
  seed->original = page_cells(window, top, left);
  std::string status;
  // The status is asked for only when it lies under the page, which saves a tmux call otherwise.
  // If that call fails the page is still good, just without status lines.
  if (status_under_page(layout, y) && run_tmux(status_query(layout), &status)) {
    draw_status_lines(layout, status, x, y, &seed->original);
  }
  // Has to follow the status lines, so that the page made from the cells includes them.
  page_from_cells(seed->original, mono, &seed->page);
  seed->whole = ScreenCopy{};
  seed->top_row = 0;
  seed->in_popup = true;
  seed->cursor_row = seed->cursor_column = 0;
  for (const PaneBox& pane : layout.panes) {
    // From pane to window to page: a pane at top 12 with its cursor on row 3, under a page
    // starting at window row 5, gives row 10. A cursor outside the page leaves 0, 0.
    const int row = pane.top + pane.cursor_y - top, column = pane.left + pane.cursor_x - left;
    if (pane.active && row >= 0 && row < pc::kTextRows && column >= 0 &&
        column < pc::kTextColumns) {
      seed->cursor_row = row;
      seed->cursor_column = column;
    }
  }
  return true;
}

namespace {

// The client's row of the status line.
int status_row(const WindowLayout& layout, int line) {
  return layout.rows_above > 0 ? line : layout.client_height - layout.status_rows + line;
}

}  // namespace

bool status_under_page(const WindowLayout& layout, int y) {
  for (int line = 0; line < layout.status_rows; ++line) {
    // Client row minus the popup's top gives the page row, the same sum draw_status_lines uses.
    const int row = status_row(layout, line) - y;
    if (row >= 0 && row < pc::kTextRows) return true;
  }
  return false;
}

std::vector<std::string> status_query(const WindowLayout& layout) {
  // The style comes first and then one line for each status row, which is how draw_status_lines
  // reads the answer.
  std::vector<std::string> query{"-u", "display-message", "-p", "#{E:status-style}"};
  for (int line = 0; line < layout.status_rows; ++line) {
    for (const std::string& arg :
         {std::string(";"), std::string("display-message"), std::string("-p"),
          "#{T:status-format[" + std::to_string(line) + "]}"}) {
      query.push_back(arg);
    }
  }
  return query;
}

void draw_status_lines(const WindowLayout& layout, const std::string& answer, int x, int y,
                       ScreenCopy* page) {
  const std::vector<std::string> lines = lines_of(answer);
  // The loop below writes a full text row, so a page of another width is left alone.
  if (lines.empty() || page->width != pc::kTextColumns) return;
  const CellLook style = look_of_style(lines[0]);
  for (int line = 0; line < layout.status_rows && line + 1 < static_cast<int>(lines.size());
       ++line) {
    const int row = status_row(layout, line) - y;
    if (row < 0 || row >= page->height) continue;
    // Laid out over the client's full width, because alignment depends on it; the page then takes
    // the columns from x on.
    const std::vector<ScreenCell> cells = status_line(lines[line + 1], style, layout.client_width);
    for (int column = 0; column < pc::kTextColumns; ++column) {
      // Page columns past the client's edge keep the cells they had.
      if (x + column >= 0 && x + column < static_cast<int>(cells.size())) {
        page->at(column, row) = cells[x + column];
      }
    }
    // A wide character cut at the page's left edge keeps its look, as a blank.
    if (page->at(0, row).text.empty()) page->at(0, row).text = " ";
  }
}

// Where the plugin puts the popup: over the active pane's cells the page is read from (its top
// rows, or the 25 that end with the cursor's), moved inside the client where it would stick out.
void popup_place(const WindowLayout& layout, int* x, int* y) {
  for (const PaneBox& pane : layout.panes) {
    if (!pane.active) continue;
    // With 25 text rows, a cursor on row 30 moves the start down by 6, so rows 6 to 30 are covered
    // and the cursor is on the last. Up to row 24 the start stays at the pane's top.
    const int below = pane.cursor_y > pc::kTextRows - 1 ? pane.cursor_y - (pc::kTextRows - 1) : 0;
    *x = pane.left - layout.offset_x;
    *y = pane.top + below - layout.offset_y + layout.rows_above;
  }
  *x = std::max(0, std::min(*x, layout.client_width - pc::kTextColumns));
  *y = std::max(0, std::min(*y, layout.client_height - pc::kTextRows));
}

bool parse_popup_place(const char* text, int* x, int* y) {
  if (text == nullptr) return false;
  int column = -1, row = -1;
  char rest = 0;
  // The %c catches whatever follows the second number: "10,5" gives two conversions and passes,
  // "10,5x" gives three and is refused. The outputs are written only after this check.
  if (std::sscanf(text, "%d,%d%c", &column, &row, &rest) != 2 || column < 0 || row < 0) {
    return false;
  }
  *x = column;
  *y = row;
  return true;
}

}  // namespace tty
