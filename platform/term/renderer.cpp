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

void Renderer::forget_screen() {
  screen_known_ = false;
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
  std::string out;
  for (int row = 0; row < pc::kTextRows; ++row) draw_row(page, row, out);
  screen_known_ = true;
  if (cursor.visible) {
    if (row_ != cursor.row || column_ != cursor.column) move(cursor.row, cursor.column, out);
    if (visible_ != true) out += caps_.show_cursor;
  } else if (visible_ != false) {
    out += caps_.hide_cursor;
  }
  visible_ = cursor.visible;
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

// The bytes that writing a cell at the cursor would take now.
size_t Renderer::cell_cost(const Cell& cell) const {
  std::string glyph;
  append_utf8(glyph, caps_.glyphs[blank(cell) ? 0x20 : cell.ch]);
  const Look look = look_for(cell);
  if (look_ && blank(cell) && blank_looks_same(*look_, look)) return glyph.size();
  return glyph.size() + sgr_change(look_ ? &*look_ : nullptr, look).size();
}

void Renderer::put_cell(int row, int column, const Cell& cell, std::string& out) {
  if (row_ != row || column_ != column) move(row, column, out);
  const Look look = look_for(cell);
  if (!(look_ && blank(cell) && blank_looks_same(*look_, look))) {
    out += sgr_change(look_ ? &*look_ : nullptr, look);
    look_ = look;
  }
  append_utf8(out, caps_.glyphs[blank(cell) ? 0x20 : cell.ch]);
  shown_[row * pc::kTextColumns + column] = cell;
  // After the last column the terminal waits to wrap: the next cell needs a move.
  column_ = column + 1 < pc::kTextColumns ? column + 1 : -1;
  if (column_ < 0) row_ = -1;
}

void Renderer::move(int row, int column, std::string& out) {
  out += caps_.move_to(row, column);
  row_ = row;
  column_ = column;
}

// Sends the changed cells of a row. An unchanged stretch between two changes is written again
// when that takes fewer bytes than moving over it.
void Renderer::draw_row(const uint8_t* page, int row, std::string& out) {
  auto cell_at = [&](int column) {
    const uint8_t* p = page + (row * pc::kTextColumns + column) * 2;
    return Cell{p[0], p[1]};
  };
  auto changed = [&](int column) {
    return !screen_known_ || !(shown_[row * pc::kTextColumns + column] == cell_at(column));
  };
  int column = 0;
  while (column < pc::kTextColumns) {
    if (!changed(column)) {
      ++column;
      continue;
    }
    if (erase_rest(page, row, column, out)) return;
    put_cell(row, column, cell_at(column), out);
    int next = column + 1;
    while (next < pc::kTextColumns && !changed(next)) ++next;
    if (next < pc::kTextColumns && next > column + 1 && row_ == row) {
      // Cost of rewriting the gap, counted with the attributes as they would change.
      const std::optional<Look> saved = look_;
      size_t rewrite = 0;
      for (int c = column + 1; c < next; ++c) {
        rewrite += cell_cost(cell_at(c));
        const Cell gap = cell_at(c);
        if (!(look_ && blank(gap) && blank_looks_same(*look_, look_for(gap))))
          look_ = look_for(gap);
      }
      look_ = saved;
      if (rewrite <= caps_.move_to(row, next).size()) {
        for (int c = column + 1; c < next; ++c) put_cell(row, c, cell_at(c), out);
      }
    }
    column = next;
  }
}

// A row that ends in blanks of one look from this column on is finished with one erase.
bool Renderer::erase_rest(const uint8_t* page, int row, int column, std::string& out) {
  constexpr int kShortest = 4;  // shorter runs cost less written out
  if (caps_.erase_line.empty() || pc::kTextColumns - column < kShortest) return false;
  auto cell_at = [&](int c) {
    const uint8_t* p = page + (row * pc::kTextColumns + c) * 2;
    return Cell{p[0], p[1]};
  };
  const Look look = look_for(cell_at(column));
  if (look.reverse || look.underline) return false;
  if (!caps_.erase_uses_background && look.bg != -1) return false;
  for (int c = column; c < pc::kTextColumns; ++c) {
    if (!blank(cell_at(c)) || !blank_looks_same(look, look_for(cell_at(c)))) return false;
  }
  if (row_ != row || column_ != column) move(row, column, out);
  if (!(look_ && blank_looks_same(*look_, look))) {
    out += sgr_change(look_ ? &*look_ : nullptr, look);
    look_ = look;
  }
  out += caps_.erase_line;
  for (int c = column; c < pc::kTextColumns; ++c) shown_[row * pc::kTextColumns + c] = cell_at(c);
  return true;
}

}  // namespace tty
