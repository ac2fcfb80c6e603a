// The diffing renderer.
#include "platform/term/renderer.h"

#include <utility>

#include "platform/term/cp437.h"

namespace tty {

RendererCaps ansi_caps(Display display) {
  RendererCaps caps;
  caps.display = display;
  caps.move_to = [](int row, int column) {
    return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
  };
  caps.hide_cursor = "\x1b[?25l";
  caps.show_cursor = "\x1b[?25h";
  caps.erase_line = "\x1b[K";
  caps.erase_uses_background = true;
  return caps;
}

Renderer::Renderer(RendererCaps caps) : caps_(std::move(caps)) {}

void Renderer::forget_screen(bool erased) {
  screen_known_ = false;
  screen_erased_ = erased;
  forget_position();
}

void Renderer::assume_shown(const uint8_t* page) {
  for (int i = 0; i < pc::kTextCells; ++i) shown_[i] = Cell{page[i * 2], page[i * 2 + 1]};
  screen_known_ = true;
  screen_erased_ = false;
  forget_position();
}

void Renderer::forget_position() {
  look_.reset();
  row_ = column_ = -1;
}

void Renderer::forget_cursor() {
  visible_.reset();
}

std::string Renderer::render(const uint8_t* page, const pc::CursorState& cursor) {
  return render(page, pc::WrittenCells().set(), cursor);
}

std::string Renderer::render(const uint8_t* page, const pc::WrittenCells& written,
                             const pc::CursorState& cursor) {
  written_ = written;
  std::string out;
  for (int row = caps_.first_row; row < pc::kTextRows; ++row) draw_row(page, row, out);
  screen_known_ = true;
  screen_erased_ = false;
  const bool shown = cursor.visible && cursor.row >= caps_.first_row;
  if (shown) {
    if (row_ != cursor.row || column_ != cursor.column) move(cursor.row, cursor.column, out);
    if (visible_ != true) out += caps_.show_cursor;
  } else if (visible_ != false) {
    out += caps_.hide_cursor;
  }
  visible_ = shown;
  return out;
}

Look Renderer::look_for(const Cell& cell) const {
  if (hides_glyph(cell.attr, caps_.display)) return Look{};
  return look_of(cell.attr, caps_.display);
}

bool Renderer::blank(const Cell& cell) const {
  return cell.ch == 0x00 || cell.ch == 0x20 || cell.ch == 0xFF ||
         hides_glyph(cell.attr, caps_.display);
}

void Renderer::keep_original(const ScreenCopy& cells) {
  original_.clear();
  forget_screen();
  if (cells.width != pc::kTextColumns || cells.height != pc::kTextRows) return;
  original_ = cells.cells;
}

// The other half of an original wide character, or -1.
int Renderer::partner_of(int index) const {
  if (original_.empty()) return -1;
  const int column = index % pc::kTextColumns;
  if (original_[index].wide && column + 1 < pc::kTextColumns) return index + 1;
  if (original_[index].text.empty() && column > 0 && original_[index - 1].wide) return index - 1;
  return -1;
}

Renderer::Drawn Renderer::drawn(const uint8_t* page, int row, int column) const {
  const int index = row * pc::kTextColumns + column;
  if (is_original(index)) return drawn_original(index);
  const Cell cell{page[index * 2], page[index * 2 + 1]};
  Drawn shown;
  append_utf8(shown.glyph, caps_.glyphs[blank(cell) ? 0x20 : cell.ch]);
  shown.look = cell_look_of(look_for(cell));
  shown.blank = blank(cell);
  return shown;
}

// A cell the program never wrote: as the terminal showed it.
Renderer::Drawn Renderer::drawn_original(int index) const {
  const ScreenCell& cell = original_[index];
  const int partner = partner_of(index);
  if (cell.wide && partner >= 0 && is_original(partner)) {
    return Drawn{cell.text, cell.look, false, 2};
  }
  // On the page's last column a wide character goes on past the page, where the terminal has room.
  if (cell.wide && index % pc::kTextColumns == pc::kTextColumns - 1 && caps_.room_past_page) {
    return Drawn{cell.text, cell.look, false, 2};
  }
  // Written exactly, blanks too: a blank's foreground belongs to its look as well.
  if (!cell.wide && !cell.text.empty()) return Drawn{cell.text, cell.look, false, 1};
  // Half of a wide character that no longer stands whole.
  return Drawn{" ", cell.look, false, 1};
}

// Whether the cell shows as an erased one: a space in the terminal's default look.
bool Renderer::shows_erased(const uint8_t* page, int row, int column) const {
  const Drawn shown = drawn(page, row, column);
  return shown.span == 1 && shown.glyph == " " && shown.look == CellLook{};
}

// The bytes that writing a cell at the cursor would take now.
size_t Renderer::cell_cost(const Drawn& shown) const {
  if (look_ && shown.blank && blank_looks_same(*look_, shown.look)) return shown.glyph.size();
  return shown.glyph.size() + sgr_between(look_ ? &*look_ : nullptr, shown.look).size();
}

// Writes the cell (and the next one, for a whole wide character); gives the columns it took.
int Renderer::put_cell(const uint8_t* page, int row, int column, std::string& out) {
  if (row_ != row || column_ != column) move(row, column, out);
  const Drawn shown = drawn(page, row, column);
  if (!(look_ && shown.blank && blank_looks_same(*look_, shown.look))) {
    out += sgr_between(look_ ? &*look_ : nullptr, shown.look);
    look_ = shown.look;
  }
  out += shown.glyph;
  for (int k = 0; k < shown.span && column + k < pc::kTextColumns; ++k) {
    const int index = row * pc::kTextColumns + column + k;
    shown_[index] = cell_at(page, index);
  }
  // After the last column the terminal waits to wrap: the next cell needs a move.
  column_ = column + shown.span < pc::kTextColumns ? column + shown.span : -1;
  if (column_ < 0) row_ = -1;
  return shown.span;
}

void Renderer::move(int row, int column, std::string& out) {
  out += caps_.move_to(row, column);
  row_ = row;
  column_ = column;
}

// Sends the changed cells of a row. An unchanged stretch between two changes is written again
// when that takes fewer bytes than moving over it. Both halves of a wide character are drawn
// again when one of them changes.
void Renderer::draw_row(const uint8_t* page, int row, std::string& out) {
  auto changed_alone = [&](int column) {
    const int index = row * pc::kTextColumns + column;
    return !screen_known_ || !(shown_[index] == cell_at(page, index));
  };
  auto changed = [&](int column) {
    if (changed_alone(column)) return true;
    const int partner = partner_of(row * pc::kTextColumns + column);
    return partner >= 0 && changed_alone(partner % pc::kTextColumns);
  };
  int column = 0;
  while (column < pc::kTextColumns) {
    if (!changed(column)) {
      ++column;
      continue;
    }
    if (!screen_known_ && screen_erased_ && shows_erased(page, row, column)) {
      const int index = row * pc::kTextColumns + column;
      shown_[index] = cell_at(page, index);
      ++column;
      continue;
    }
    if (erase_rest(page, row, column, out)) return;
    const int after = column + put_cell(page, row, column, out);
    int next = after;
    while (next < pc::kTextColumns && !changed(next)) ++next;
    if (next < pc::kTextColumns && next > after && row_ == row) {
      // Cost of rewriting the gap, counted with the attributes as they would change.
      const std::optional<CellLook> saved = look_;
      size_t rewrite = 0;
      for (int c = after; c < next;) {
        const Drawn gap = drawn(page, row, c);
        rewrite += cell_cost(gap);
        if (!(look_ && gap.blank && blank_looks_same(*look_, gap.look))) look_ = gap.look;
        c += gap.span;
      }
      look_ = saved;
      if (rewrite <= caps_.move_to(row, next).size()) {
        for (int c = after; c < next;) c += put_cell(page, row, c, out);
      }
    }
    column = next;
  }
}

// A row that ends in blanks of one look from this column on is finished with one erase.
bool Renderer::erase_rest(const uint8_t* page, int row, int column, std::string& out) {
  constexpr int kShortest = 4;  // shorter runs cost less written out
  if (caps_.erase_line.empty() || pc::kTextColumns - column < kShortest) return false;
  const CellLook look = drawn(page, row, column).look;
  if (look.reverse || look.underline || look.strike || look.overline) return false;
  if (!caps_.erase_uses_background && look.bg.kind != Colour::fallback) return false;
  for (int c = column; c < pc::kTextColumns; ++c) {
    const Drawn shown = drawn(page, row, c);
    if (!shown.blank || shown.span != 1 || !blank_looks_same(look, shown.look)) return false;
  }
  if (row_ != row || column_ != column) move(row, column, out);
  if (!(look_ && blank_looks_same(*look_, look))) {
    out += sgr_between(look_ ? &*look_ : nullptr, look);
    look_ = look;
  }
  out += caps_.erase_line;
  for (int c = column; c < pc::kTextColumns; ++c) {
    const int index = row * pc::kTextColumns + c;
    shown_[index] = cell_at(page, index);
  }
  return true;
}

}  // namespace tty
