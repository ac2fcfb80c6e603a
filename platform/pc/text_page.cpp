// The text page, the cursor and Num Lock through named calls.
#include "platform/pc/text_page.h"

#include "platform/pc/machine.h"
#include "platform/pc/pc.h"

namespace pc {

namespace {

// The limit itself is out of range: with limit 80, 80 gives 79 and -1 gives 0.
int clamp(int value, int limit) {
  return value < 0 ? 0 : value >= limit ? limit - 1 : value;
}

// Bit 5 of the start line hides the cursor.
constexpr uint8_t kCursorHiddenBit = 0x20;

}  // namespace

// Does not clamp, so callers pass a cell inside the page. Column 79, row 24 is 3998 bytes in,
// 8F9Eh on a colour machine.
uint16_t video_offset(int column, int row) {
  return static_cast<uint16_t>(text_page_offset() + cell_offset(column, row));
}

TextPage filled_text_page(uint8_t ch, uint8_t attr) {
  TextPage page;
  for (int i = 0; i < kPageBytes; i += 2) {
    page[i] = ch;
    page[i + 1] = attr;
  }
  return page;
}

TextPage copy_text_page() {
  TextPage page;
  const uint16_t offset = text_page_offset();
  for (int i = 0; i < kPageBytes; ++i) {
    page[i] = peekb(kVideoSegment, static_cast<uint16_t>(offset + i));
  }
  return page;
}

// Stores through pokeb, so every cell counts as written afterwards.
void load_text_page(const TextPage& page) {
  const uint16_t offset = text_page_offset();
  for (int i = 0; i < kPageBytes; ++i) {
    pokeb(kVideoSegment, static_cast<uint16_t>(offset + i), page[i]);
  }
}

TextCell text_cell(int column, int row) {
  const uint16_t offset = video_offset(clamp(column, kTextColumns), clamp(row, kTextRows));
  return TextCell{peekb(kVideoSegment, offset),
                  peekb(kVideoSegment, static_cast<uint16_t>(offset + 1))};
}

// A reference to the live set: later stores show up in it.
const WrittenCells& written_cells() {
  return detail::machine().written;
}

void seed_text_page(const TextPage& page) {
  load_text_page(page);
  // Has to follow the load, whose own stores mark the cells.
  forget_writes();
}

void forget_writes() {
  detail::machine().written.reset();
}

CursorState cursor_state() {
  const uint16_t position = peekw(kBiosSegment, kBdaCursorPos);
  CursorState state;
  // A program can poke any byte into the position word, so it is clamped on reading; the stored
  // word stays as it is.
  state.row = clamp(high(position), kTextRows);
  state.column = clamp(low(position), kTextColumns);
  // The start line is the high byte: 0607h gives 06h, bit 5 clear, so the cursor shows.
  state.visible = (high(peekw(kBiosSegment, kBdaCursorShape)) & kCursorHiddenBit) == 0;
  return state;
}

void set_cursor_position(int row, int column) {
  // Clamped before narrowing to a byte, so row 300 becomes 24 and not 44. Row 3, column 10 is
  // stored as 030Ah.
  pokew(kBiosSegment, kBdaCursorPos,
        make_word(static_cast<uint8_t>(clamp(row, kTextRows)),
                  static_cast<uint8_t>(clamp(column, kTextColumns))));
}

bool num_lock_on() {
  return (peekb(kBiosSegment, kBdaKeyboardFlags) & kNumLock) != 0;
}

}  // namespace pc
