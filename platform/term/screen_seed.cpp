// Parsing the screen read back from tmux, the Linux console, or the terminal's cursor report.
#include "platform/term/screen_seed.h"

#include <algorithm>
#include <cstddef>

#include "platform/term/capture_reader.h"
#include "platform/term/cp437.h"
#include "platform/term/pc_colours.h"

namespace tty {

SeedScreen::SeedScreen() : page(pc::filled_text_page(' ', 0x07)) {}

// Each character is written once per column it takes, so a combining mark (0 columns) writes
// nothing and the second half of a wide character becomes a blank in the same attribute. Screen
// rows shift by `top`: with top 6, row 8 lands on page row 2, and rows 0-5 are dropped.
void parse_pane_capture(const std::string& text, int top, bool mono, SeedScreen* seed) {
  read_capture(text, [&](const CapturedChar& c) {
    const int row = c.row - top;
    for (int part = 0; part < c.columns; ++part) {
      if (row < 0 || row >= pc::kTextRows || c.column + part >= pc::kTextColumns) continue;
      const int glyph = part == 0 ? cp437_from_unicode(c.code) : 0x20;
      uint8_t* cell = &seed->page[pc::cell_offset(c.column + part, row)];
      cell[0] = static_cast<uint8_t>(glyph < 0 ? '?' : glyph);
      cell[1] = pc_attribute_of(*c.look, mono);
    }
  });
}

void parse_pane_cells(const std::string& text, int width, int height, ScreenCopy* copy) {
  copy->resize(width, height);
  read_capture(text, [&](const CapturedChar& c) {
    if (c.row >= copy->height) return;
    if (c.columns == 0) {
      // A combining mark belongs to the character before it (the left half of a wide one).
      int owner = c.column - 1;
      // With a wide character in columns 4-5, a mark at column 6 first tries column 5, finds its
      // text empty and steps back to 4.
      if (owner > 0 && owner < copy->width && copy->at(owner, c.row).text.empty()) --owner;
      if (owner >= 0 && owner < copy->width) copy->at(owner, c.row).text += c.utf8;
      return;
    }
    // at() does not check the column, so a wide character starting in column 79 of 80 would put
    // its right half into the next row's first cell.
    if (c.column + c.columns > copy->width) return;
    ScreenCell& cell = copy->at(c.column, c.row);
    cell = ScreenCell{std::string(c.utf8), *c.look, c.columns == 2};
    if (cell.wide) copy->at(c.column + 1, c.row) = ScreenCell{"", cell.look, false};
  });
}

void seed_from_capture(const std::string& capture, int width, int height, int cursor_x,
                       int cursor_y, bool mono, SeedScreen* seed) {
  const int top = seed_top_row(cursor_y);
  parse_pane_capture(capture, top, mono, seed);
  parse_pane_cells(capture, width, height, &seed->whole);
  seed->top_row = top;
  seed->cursor_row = cursor_y - top;
  seed->cursor_column = cursor_x < pc::kTextColumns ? cursor_x : pc::kTextColumns - 1;
  seed->terminal_column = cursor_x;
  // Must follow parse_pane_cells, which fills the `whole` that this cuts from.
  seed->original = page_cells(seed->whole, top);
}

// On 22 rows, hidden is 3: page row 0 moves to row 3, the last three rows read are dropped, and
// top_row becomes -3. That negative top_row also makes a second call do nothing.
void lower_page(int terminal_rows, SeedScreen* seed) {
  if (terminal_rows >= pc::kTextRows || seed->top_row != 0) return;
  const int hidden = pc::kTextRows - (terminal_rows > 0 ? terminal_rows : 0);
  const pc::TextPage read = seed->page;
  seed->page = pc::filled_text_page(' ', 0x07);
  const int kept_bytes = (pc::kTextRows - hidden) * pc::kRowBytes;
  std::copy(read.begin(), read.begin() + kept_bytes, seed->page.begin() + hidden * pc::kRowBytes);
  // A source that read no cells leaves `original` at another size, and then there is nothing to
  // move.
  if (seed->original.width == pc::kTextColumns && seed->original.height == pc::kTextRows) {
    std::vector<ScreenCell>& cells = seed->original.cells;
    const ptrdiff_t moved = static_cast<ptrdiff_t>(hidden) * pc::kTextColumns;
    // The ranges overlap and the cells move towards the end, so copying starts from the back;
    // going forwards would overwrite cells not yet moved.
    std::move_backward(cells.begin(), cells.end() - moved, cells.end());
    std::fill(cells.begin(), cells.begin() + moved, ScreenCell{" ", CellLook{}, false});
  }
  seed->top_row = -hidden;
  seed->cursor_row = std::min(seed->cursor_row + hidden, pc::kTextRows - 1);
}

// Page positions that fall outside `whole` keep what resize gave them; `top` and `left` may be
// negative, so left -5 puts the screen's column 0 in page column 5.
ScreenCopy page_cells(const ScreenCopy& whole, int top, int left) {
  ScreenCopy cells;
  cells.resize(pc::kTextColumns, pc::kTextRows);
  for (int row = 0; row < pc::kTextRows; ++row) {
    if (top + row < 0 || top + row >= whole.height) continue;
    for (int column = 0; column < pc::kTextColumns; ++column) {
      if (left + column < 0 || left + column >= whole.width) continue;
      cells.at(column, row) = whole.at(left + column, top + row);
    }
  }
  // A wide character's right half that lies left of the page stands alone: a blank.
  if (left > 0) {
    for (int row = 0; row < pc::kTextRows; ++row) {
      ScreenCell& first = cells.at(0, row);
      if (first.text.empty()) first.text = " ";
    }
  }
  return cells;
}

ScreenCopy blank_page_cells() {
  ScreenCopy cells;
  cells.resize(pc::kTextColumns, pc::kTextRows);
  return cells;
}

// Cells beyond a smaller copy leave the page's bytes as they were.
void page_from_cells(const ScreenCopy& cells, bool mono, pc::TextPage* page) {
  for (int row = 0; row < pc::kTextRows && row < cells.height; ++row) {
    for (int column = 0; column < pc::kTextColumns && column < cells.width; ++column) {
      const ScreenCell& cell = cells.at(column, row);
      char32_t code = U' ';
      bool found = false;
      // The cell's UTF-8 is decoded by the capture reader; only the first character counts, so
      // combining marks after it are dropped, and a cell that yields none stays a space.
      read_capture(cell.text, [&](const CapturedChar& c) {
        if (!found) code = c.code;
        found = true;
      });
      const int glyph = cp437_from_unicode(code);
      uint8_t* out = &(*page)[pc::cell_offset(column, row)];
      out[0] = static_cast<uint8_t>(glyph < 0 ? '?' : glyph);
      out[1] = pc_attribute_of(cell.look, mono);
    }
  }
}

// An incomplete answer returns false with `bytes` untouched, so report_cursor can append more and
// ask again. From "ab", ESC [12;40R, "c" it gives row 11, column 39 and leaves "abc".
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
        // Digits stop counting once the value reaches 100000, so it never exceeds 999999 and
        // cannot overflow.
        if (values[which] < 100000) values[which] = values[which] * 10 + (c - '0');
        digits = true;
      } else if (c == ';' && which == 0 && digits) {
        which = 1;
        digits = false;
      } else {
        break;
      }
    }
    // Other sequences, such as an arrow key's ESC [A, fail here and the search goes on behind
    // them.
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
