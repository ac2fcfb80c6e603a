// The screen as the user had it when tallix started, read back so that the page starts as it:
// a tmux pane's text and colours (capture-pane -e), the Linux console's /dev/vcsa, or else a
// blank page with the cursor where the terminal reports it (CSI 6n).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/pc/text_page.h"
#include "platform/term/cp437.h"
#include "platform/term/screen_copy.h"

namespace tty {

struct SeedScreen {
  pc::TextPage page;
  int cursor_row = 0, cursor_column = 0;
  int top_row = 0;   // the terminal row that is the page's row 0
  ScreenCopy whole;  // the whole screen where it could be read cell by cell (tmux)
  // The page's 80x25 cells as the terminal showed them, where they could be read (tmux, the Linux
  // console): drawn so while the page still holds what the seed put there.
  ScreenCopy original;
  // The terminal the program runs on is a tmux popup over the screen read: it starts blank.
  bool in_popup = false;
  // What each byte of the page is drawn as: code page 437, or stand-ins where the terminal's font
  // lacks a glyph.
  std::array<char32_t, 256> glyphs = cp437_glyphs();
  SeedScreen();  // blanks in 07h, the cursor at the top left

  // The terminal's own cursor column, which may lie past the page's last (-1: not known).
  int terminal_column = -1;
};

// The fewest rows a terminal may have for the page: the tools draw on its rows 4-22 and the prompt
// stands at the cursor, so on a terminal of fewer than 25 rows the page's rows above row 4 may lie
// beyond the terminal's top edge (the program still has its 25 rows; they are not drawn).
constexpr int kLeastRows = pc::kTextRows - 4;

// On a terminal of fewer rows than the page: the page as the source read it, its row 0 on the
// terminal's top row, moves down so that its last row is the terminal's last and its top rows lie
// beyond the top edge, blank; the cursor moves with it. Nothing happens on a terminal of 25 rows
// or more.
void lower_page(int terminal_rows, SeedScreen* seed);

// The first row of the terminal that becomes the page's row 0: the page is the top 25 rows, or
// the 25 rows that end with the cursor's when the cursor is further down.
inline int seed_top_row(int cursor_row) {
  return cursor_row > pc::kTextRows - 1 ? cursor_row - (pc::kTextRows - 1) : 0;
}

// tmux's `capture-pane -p -e -N` text (UTF-8 rows with SGR sequences, the state carrying from row
// to row) into the page, rows from `top` on. Colours become the nearest PC colours; on the
// monochrome adapter they become normal, bright, underlined, reverse or invisible cells.
void parse_pane_capture(const std::string& text, int top, bool mono, SeedScreen* seed);

// The same capture, the whole pane: every cell's text and look as tmux shows it.
void parse_pane_cells(const std::string& text, int width, int height, ScreenCopy* copy);

// A pane's capture into the page (the 25 rows that end with the cursor's row) and the whole
// screen's cells, with the cursor at column x of row y of the pane.
void seed_from_capture(const std::string& capture, int width, int height, int cursor_x,
                       int cursor_y, bool mono, SeedScreen* seed);
// The 80x25 cells of the copy from row `top` and column `left` on: the page's cells as the
// terminal shows them.
ScreenCopy page_cells(const ScreenCopy& whole, int top, int left = 0);

// The page's cells as a blank terminal shows them: spaces in its default look. A blank page seed
// keeps the terminal's own look where the program does not draw.
ScreenCopy blank_page_cells();

// The page as those cells show it: each cell's character in code page 437 ('?' where the PC has
// none) and the nearest PC attribute to its look.
void page_from_cells(const ScreenCopy& cells, bool mono, pc::TextPage* page);

// Finds the terminal's answer to CSI 6n (CSI row ; column R) in bytes read from it, takes it out
// (what came around it are keys typed ahead) and gives its 0-based row and column.
bool take_cursor_report(std::string& bytes, int* row, int* column);

}  // namespace tty
