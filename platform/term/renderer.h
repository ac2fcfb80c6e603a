// Draws the 80x25 text page with as few bytes as it can: it remembers what the terminal shows and
// sends only the cells that differ, the SGR changes between them and the cursor moves. A cell the
// program wrote is drawn in the PC's colours; one it never wrote keeps the look the terminal gave
// it, so that a tool is one colour scheme on any background.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/pc/text_page.h"
#include "platform/term/attributes.h"
#include "platform/term/cp437.h"
#include "platform/term/screen_copy.h"

namespace tty {

struct RendererCaps {
  Display display = Display::colour16;
  // The sequence that moves the cursor to a 0-based row and column.
  std::function<std::string(int row, int column)> move_to;
  std::string hide_cursor;  // civis
  std::string show_cursor;  // cnorm
  // Erasing to the end of the row (el), and whether the erased cells take the current background
  // (bce); without it only cells in the terminal's own colours are erased so.
  std::string erase_line;
  bool erase_uses_background = false;
  // The terminal goes on past the page's last column: a wide character read there stands whole
  // across the page's edge.
  bool room_past_page = false;
  // What each byte is drawn as: code page 437, or stand-ins where the terminal's font lacks one.
  std::array<char32_t, 256> glyphs = cp437_glyphs();
  // The page's rows above this one lie beyond the terminal's top edge (a terminal of fewer than
  // 25 rows): they are never drawn, and the cursor there is not shown.
  int first_row = 0;
};

// The ANSI sequences, for tests and for terminals whose terminfo lacks a capability.
RendererCaps ansi_caps(Display display);

class Renderer {
 public:
  explicit Renderer(RendererCaps caps);

  // The bytes that make the terminal show `page` (character and attribute per cell, 4000 bytes)
  // and the cursor; empty when it already does. What was sent counts as shown from then on.
  // `written` tells the cells the program stored to since the page was seeded; without it every
  // cell counts as written.
  std::string render(const uint8_t* page, const pc::WrittenCells& written,
                     const pc::CursorState& cursor);
  std::string render(const uint8_t* page, const pc::CursorState& cursor);
  // The terminal's screen is unknown (new, cleared or resized): the next render draws every cell;
  // erased: the terminal has just been erased in its default look, and a cell that shows a blank
  // in that look is left as it stands.
  void forget_screen(bool erased = false);
  // The terminal shows this page as it stands (the user's screen, read from it): only the cells
  // that differ from it are drawn.
  void assume_shown(const uint8_t* page);
  // The terminal's attributes and cursor position are unknown (something else wrote to it).
  void forget_position();
  // The cursor's visibility is unknown.
  void forget_cursor();
  // Each cell of the page as the terminal showed it (80x25): a cell never written is drawn in its
  // own text and look, a wide character whole across its two cells. Without them every cell is
  // drawn in the PC's colours.
  void keep_original(const ScreenCopy& cells);

 private:
  struct Cell {
    uint8_t ch = 0, attr = 0;
    bool written = false;
    bool operator==(const Cell&) const = default;
  };
  Cell cell_at(const uint8_t* page, int index) const {
    return Cell{page[index * 2], page[index * 2 + 1], written_[index]};
  }

  // What a cell of the page is drawn as: its glyph, look, and columns (2: the wide character of
  // an original cell and the one after it).
  struct Drawn {
    std::string glyph;
    CellLook look;
    bool blank = false;
    int span = 1;
  };

  void draw_row(const uint8_t* page, int row, std::string& out);
  bool erase_rest(const uint8_t* page, int row, int column, std::string& out);
  size_t cell_cost(const Drawn& drawn) const;
  int put_cell(const uint8_t* page, int row, int column, std::string& out);
  void move(int row, int column, std::string& out);
  Look look_for(const Cell& cell) const;
  bool blank(const Cell& cell) const;
  bool is_original(int index) const { return !original_.empty() && !written_[index]; }
  int partner_of(int index) const;
  Drawn drawn(const uint8_t* page, int row, int column) const;
  Drawn drawn_original(int index) const;
  bool shows_erased(const uint8_t* page, int row, int column) const;

  RendererCaps caps_;
  std::array<Cell, pc::kTextCells> shown_{};
  bool screen_known_ = false;
  bool screen_erased_ = false;
  std::optional<CellLook> look_;      // the terminal's current attributes
  int row_ = -1, column_ = -1;        // the terminal's cursor, -1 when unknown
  std::optional<bool> visible_;       // the terminal's cursor visibility
  pc::WrittenCells written_;          // of the page being rendered
  std::vector<ScreenCell> original_;  // empty: every cell is drawn in the PC's colours
};

}  // namespace tty
