// Drawing the user's screen around the page.
#include "platform/term/screen_copy.h"

#include "platform/pc/text_page.h"
#include "platform/term/attributes.h"

namespace tty {

// Draws the cells of a saved screen that surround the page, as terminal bytes. resize drops the
// old contents for a grid of default blanks, taking a negative size as zero. draw_around_page then
// walks the area that the copy and the terminal share, passing over what the page covers and what
// a blank screen already shows. It carries the last look and the expected cursor column from cell
// to cell, so adjacent cells need no move.
void ScreenCopy::resize(int new_width, int new_height) {
  width = new_width > 0 ? new_width : 0;
  height = new_height > 0 ? new_height : 0;
  cells.assign(static_cast<size_t>(width) * static_cast<size_t>(height),
               ScreenCell{" ", CellLook{}, false});
}

namespace {

bool inside_page(const PagePlace& place, int column, int row) {
  return row >= place.top && row < place.top + pc::kTextRows && column >= place.left &&
         column < place.left + pc::kTextColumns;
}

bool left_as_blank(const ScreenCell& cell) {
  return cell.look == CellLook{} && (cell.text.empty() || cell.text == " ");
}

}  // namespace

std::string draw_around_page(const ScreenCopy& copy, const PagePlace& place,
                             const std::function<std::string(int row, int column)>& move_to) {
  std::string out;
  const int rows = copy.height < place.height ? copy.height : place.height;
  const int columns = copy.width < place.width ? copy.width : place.width;
  const CellLook* look = nullptr;  // the terminal's look, once set
  for (int row = 0; row < rows; ++row) {
    int at_column = -1;  // where the terminal's cursor stands on this row, -1 unknown
    for (int column = 0; column < columns; ++column) {
      const ScreenCell& cell = copy.at(column, row);
      if (inside_page(place, column, row) || cell.text.empty() || left_as_blank(cell)) continue;
      const int span = cell.wide ? 2 : 1;
      // Both halves must fit: one starting just left of the page would spill into the page's first
      // column.
      if (column + span > columns || (cell.wide && inside_page(place, column + 1, row))) continue;
      if (at_column != column) out += move_to(row, column);
      out += sgr_between(look, cell.look);
      // Points into the copy, which stays unchanged during the call.
      look = &cell.look;
      out += cell.text;
      at_column = column + span < place.width ? column + span : -1;
    }
  }
  // When nothing was drawn the result stays empty, without even a reset.
  if (look) out += "\x1b[0m";
  return out;
}

}  // namespace tty
