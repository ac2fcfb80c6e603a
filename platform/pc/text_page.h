// The text page as a front end sees it: its geometry, the whole page copied out or loaded in, the
// BIOS cursor and the Num Lock state. Front ends use these calls, never the addresses behind them.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>

namespace pc {

// The 80x25 page of the text modes: a cell is a character byte and an attribute byte.
constexpr int kTextColumns = 80, kTextRows = 25;
constexpr int kRowBytes = kTextColumns * 2;
constexpr int kTextCells = kTextColumns * kTextRows;
constexpr int kPageBytes = kTextRows * kRowBytes;

// The byte offset of a cell's character within the page (its attribute follows).
constexpr int cell_offset(int column, int row) {
  return row * kRowBytes + column * 2;
}

// The offset in segment B000h of a cell of the configured machine's page.
uint16_t video_offset(int column, int row);

using TextPage = std::array<uint8_t, kPageBytes>;

// A page whose every cell holds this character in this attribute.
TextPage filled_text_page(uint8_t ch, uint8_t attr);

// The page of the configured machine, as it stands in video memory.
TextPage copy_text_page();
void load_text_page(const TextPage& page);
// One cell of it, character and attribute, for a reader that looks at a few cells: a copy of the
// whole page for each would cost 4000 reads of video memory.
struct TextCell {
  uint8_t ch = 0, attr = 0;
};
TextCell text_cell(int column, int row);

// Which cells of the page were stored to since it was seeded, by any store to video memory and
// whatever it stored: a cell never written still holds the screen under the program.
using WrittenCells = std::bitset<kTextCells>;
const WrittenCells& written_cells();
// Loads the page as the screen under the program: none of its cells counts as written.
void seed_text_page(const TextPage& page);
// Every cell as the screen under the program from now on (what the console wrote before a tool
// drew is the user's screen too).
void forget_writes();

// The BIOS cursor of page 0, kept inside the page, and whether the cursor shape shows it.
struct CursorState {
  int row = 0, column = 0;
  bool visible = true;
  bool operator==(const CursorState&) const = default;
};
CursorState cursor_state();
// Moves the BIOS cursor (clamped to the page).
void set_cursor_position(int row, int column);

// The keyboard flag byte's Num Lock.
bool num_lock_on();

}  // namespace pc
