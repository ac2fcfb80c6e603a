// The console's teletype as a terminal wider than the page shows it. The PC's teletype wraps a
// line at the page's 80th column; the terminal goes on to its own right edge, so a prompt written
// at column 50 of a 120-column pane stays on its row there, and the page must too, or it ends up
// a row off from the cells around it.
#pragma once

#include <array>
#include <cstddef>

#include "platform/pc/text_page.h"
#include "platform/term/screen_copy.h"

namespace tty {

struct TerminalCursor {
  int width = 0, height = 0;  // the terminal's
  int page_top = 0;           // the terminal row of the page's row 0 (its column 0 is the page's)
  int row = 0, column = 0;    // where the terminal's cursor stands
  bool wrap_next = false;     // the last column was written: the next character wraps first
};

// Writes the text as the terminal does: a character inside the page goes into *page (the
// character only: the cell keeps its attribute, as the PC's teletype has it), one outside it
// into *around in the terminal's default look. CR, LF (a new line, as the tty's output modes make
// it), BS and BEL act; past the terminal's last row the whole screen scrolls, page and all.
void wide_teletype(const char* text, size_t length, const std::array<char32_t, 256>& glyphs,
                   TerminalCursor* cursor, pc::TextPage* page, ScreenCopy* around);

// The BIOS cursor for the terminal's: on the page, as near to it as the page allows.
pc::CursorState page_cursor(const TerminalCursor& cursor);

}  // namespace tty
