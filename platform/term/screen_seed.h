// The screen as the user had it when tallix started, read back so that the page starts as it:
// a tmux pane's text and colours (capture-pane -e), the Linux console's /dev/vcsa, or else a
// blank page with the cursor where the terminal reports it (CSI 6n).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/term/renderer.h"
#include "platform/term/screen_copy.h"

namespace tty {

struct SeedScreen {
  pc::TextPage page;
  int cursor_row = 0, cursor_column = 0;
  int top_row = 0;   // the terminal row that is the page's row 0
  ScreenCopy whole;  // the whole screen where it could be read cell by cell (tmux)
  SeedScreen();      // blanks in 07h, the cursor at the top left
};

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

struct PaneInfo {
  int width = 0, height = 0, cursor_x = 0, cursor_y = 0;
};
// `display-message -p '#{pane_width} #{pane_height} #{cursor_x} #{cursor_y}'`.
bool parse_pane_info(const std::string& text, PaneInfo* info);

// /dev/vcsa's contents: the header (rows, columns, cursor x, cursor y) and the cells, character
// low, attribute high. With a 512-glyph font the attribute's bits above hi_font_mask's bit are
// shifted up by one and that bit is the glyph's ninth.
// glyphs, when given, says which code page 437 byte each font position (0-511) shows (-1: none,
// taken as '?'); without it the font is taken to be in the PC's order.
constexpr int kFontPositions = 512;
bool parse_vcsa(const uint8_t* data, size_t length, uint16_t hi_font_mask,
                const std::vector<int>* glyphs, SeedScreen* seed);

// Finds the terminal's answer to CSI 6n (CSI row ; column R) in bytes read from it, takes it out
// (what came around it are keys typed ahead) and gives its 0-based row and column.
bool take_cursor_report(std::string& bytes, int* row, int* column);

// What the machine reads the screen with, on this system.
bool read_tmux_pane(const char* pane, bool mono, SeedScreen* seed, std::string* why);
// The Linux console's screen, read through its /dev/vcsa and its font's map; each byte of
// *glyphs whose character the font lacks becomes a stand-in (the console would leave it out and
// put the rest of the row one column off): the font's U+FFFD, or '?'.
bool read_linux_console(int tty_fd, SeedScreen* seed, std::array<char32_t, 256>* glyphs);
// The console's /dev/vcsa as it stands (header and cells), and written back: the screen and the
// cursor exactly as they were.
bool read_console_cells(int tty_fd, std::vector<uint8_t>* bytes);
bool write_console_cells(int tty_fd, const std::vector<uint8_t>& bytes);

}  // namespace tty
