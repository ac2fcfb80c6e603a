// The whole terminal screen as the user had it, cell by cell in its own text and look, so that
// the cells around the PC's page can be drawn again on the alternate screen exactly as they were.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/term/capture_reader.h"

namespace tty {

struct ScreenCell {
  std::string text;  // UTF-8; empty for the right half of a wide character
  CellLook look;
  bool wide = false;  // takes this column and the next
};

struct ScreenCopy {
  int width = 0, height = 0;
  std::vector<ScreenCell> cells;  // row after row
  void resize(int new_width, int new_height);
  ScreenCell& at(int column, int row) { return cells[row * width + column]; }
  const ScreenCell& at(int column, int row) const { return cells[row * width + column]; }
};

// Where the page lies on the terminal, and how big the terminal is now.
struct PagePlace {
  int top = 0, left = 0;
  int width = 0, height = 0;  // the terminal's
};

// The bytes that draw, on a blank screen, every cell of the copy that lies outside the 80x25 page
// and inside the terminal as it is now; blanks in the default look are left as the screen has
// them. A wide character that would not fit whole is left out, so nothing wraps. Between cells
// only the attributes that change are sent; they are reset at the end.
std::string draw_around_page(const ScreenCopy& copy, const PagePlace& place,
                             const std::function<std::string(int row, int column)>& move_to);

}  // namespace tty
