// The teletype of a terminal wider than the page.
#include "platform/term/wide_teletype.h"

#include <utility>

#include "platform/term/cp437.h"

namespace tty {

namespace {

// Follows console text in memory as the terminal shows it, in two stores: positions inside the
// page go into the page, the others into the cells around it. wide_teletype takes the bytes one by
// one, put stores a character and advances the cursor, and new_line moves down or, on the last
// row, scrolls both stores together. The cursor counts in terminal rows, so page_top is subtracted
// wherever a page row is needed.
void scroll_up(pc::TextPage* page, ScreenCopy* around) {
  if (around->width > 0 && around->height > 0) {
    for (int row = 1; row < around->height; ++row) {
      for (int column = 0; column < around->width; ++column) {
        around->at(column, row - 1) = std::move(around->at(column, row));
      }
    }
    for (int column = 0; column < around->width; ++column) {
      around->at(column, around->height - 1) = ScreenCell{" ", CellLook{}, false};
    }
  }
  // The page scrolls with the screen (a row the screen brings up from below the page comes
  // blank).
  for (int row = 1; row < pc::kTextRows; ++row) {
    for (int column = 0; column < pc::kTextColumns; ++column) {
      // A cell is two bytes, character then attribute. With 80 columns, column 3 of row 1 moves
      // from byte 166 to byte 6. Going from the top down, each row is read before it is
      // overwritten.
      const size_t to = static_cast<size_t>((row - 1) * pc::kTextColumns + column) * 2;
      const size_t from = to + pc::kTextColumns * 2;
      (*page)[to] = (*page)[from];
      (*page)[to + 1] = (*page)[from + 1];
    }
  }
  for (int column = 0; column < pc::kTextColumns; ++column) {
    const size_t at = static_cast<size_t>((pc::kTextRows - 1) * pc::kTextColumns + column) * 2;
    (*page)[at] = ' ';
    (*page)[at + 1] = 0x07;
  }
}

// On the terminal's last row the cursor stays and the contents move up instead. The column returns
// to 0 as well, so a line feed needs no carriage return before it.
void new_line(TerminalCursor* cursor, pc::TextPage* page, ScreenCopy* around) {
  cursor->column = 0;
  cursor->wrap_next = false;
  if (cursor->row + 1 < cursor->height) {
    ++cursor->row;
  } else {
    scroll_up(page, around);
  }
}

void put(unsigned char byte, const std::array<char32_t, 256>& glyphs, TerminalCursor* cursor,
         pc::TextPage* page, ScreenCopy* around) {
  // A character in the last column leaves the cursor there and only notes the wrap, which is
  // carried out here by the next character. A line that fills the width exactly and ends in a line
  // feed thus advances one row, not two.
  if (cursor->wrap_next) new_line(cursor, page, around);
  const int page_row = cursor->row - cursor->page_top;
  // Only the character byte is written; the cell keeps its attribute. A position in neither store
  // is dropped, but the cursor still moves on.
  if (page_row >= 0 && page_row < pc::kTextRows && cursor->column < pc::kTextColumns) {
    (*page)[static_cast<size_t>(page_row * pc::kTextColumns + cursor->column) * 2] = byte;
  } else if (cursor->row < around->height && cursor->column < around->width) {
    ScreenCell cell{"", CellLook{}, false};
    append_utf8(cell.text, glyphs[byte]);
    around->at(cursor->column, cursor->row) = std::move(cell);
  }
  if (cursor->column + 1 < cursor->width) {
    ++cursor->column;
  } else {
    cursor->wrap_next = true;
  }
}

}  // namespace

void wide_teletype(const char* text, size_t length, const std::array<char32_t, 256>& glyphs,
                   TerminalCursor* cursor, pc::TextPage* page, ScreenCopy* around) {
  for (size_t i = 0; i < length; ++i) {
    const unsigned char byte = static_cast<unsigned char>(text[i]);
    switch (byte) {
      case '\r':
        cursor->column = 0;
        // Without this the next character would go to the following row instead of overwriting
        // this one.
        cursor->wrap_next = false;
        break;
      case '\n':
        new_line(cursor, page, around);
        break;
      case '\b':
        if (cursor->column > 0 && !cursor->wrap_next) --cursor->column;
        cursor->wrap_next = false;
        break;
      case '\a':
        break;
      default:
        put(byte, glyphs, cursor, page, around);
        break;
    }
  }
}

// Clamps to the page's nearest edge when the cursor stands outside it: with page_top 5 and the
// cursor on row 2 the page row is -3 and becomes 0, and in 80 columns column 100 becomes 79.
pc::CursorState page_cursor(const TerminalCursor& cursor) {
  pc::CursorState state;
  const int row = cursor.row - cursor.page_top;
  state.row = row < 0 ? 0 : (row < pc::kTextRows ? row : pc::kTextRows - 1);
  state.column = cursor.column < pc::kTextColumns ? cursor.column : pc::kTextColumns - 1;
  return state;
}

}  // namespace tty
