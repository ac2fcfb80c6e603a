// The ASCII chart: 32 codes a page, each with its decimal and hexadecimal value and its glyph or,
// on page 0 and on request, the standard name of the control code.
#include "tallix/ascii_chart.h"

#include <cstdio>

#include "tallix/colours.h"
#include "tallix/keys.h"
#include "tallix/screen.h"
#include "tallix/tallix.h"

int16_t show_names = 0;

void reset_chart_state() {
  show_names = 0;
}

const char* const control_names[32] = {
    "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT",  "LF",
    "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
    "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US",
};

// DAh C4h BFh B3h C0h D9h are the single-line box pieces; 19h and 18h show as down and up arrows.
// No escape here is followed by a hex digit, which it would swallow: split the literal if one is.
const char chart_top[] = " \xDA\xC4\xC4\xC4\xC4\xC4\xC4 ASCII Tables \xC4\xC4\xC4\xC4\xC4\xC4\xBF ";
const char chart_header[] = " \xB3 Dec Hex Chr  Dec Hex Chr \xB3 ";
const char chart_bottom[] = " \xC0 \x19next \x18prev F1-names ESC \xD9 ";
const char chart_row_chars[] = " \xB3 %3d %3X  %c \xB3 %3d %3X  %c  \xB3 ";
const char chart_row_names[] = " \xB3 %3d %3X %-3s \xB3%3d %3X %-3s \xB3 ";

namespace {

// Columns of the title (with a blank on each side) and of the key legend.
constexpr int16_t TITLE_COLUMN = 58;
constexpr int16_t TITLE_WIDTH = 14;
constexpr int16_t LEGEND_COLUMN = 52;
constexpr int16_t LEGEND_WIDTH = 26;
// The outer vertical lines of a data row keep the frame's colour.
constexpr int16_t LEFT_LINE_COLUMN = 51;
constexpr int16_t RIGHT_LINE_COLUMN = 78;

enum chart_move : uint8_t { MOVE_NAMES, MOVE_FIRST, MOVE_PREVIOUS, MOVE_NEXT, MOVE_LAST };

struct chart_key {
  uint8_t scan_code;
  chart_move move;
};

// The keys without a character code that move through the chart; every other one beeps.
const chart_key chart_keys[] = {
    {0x3B, MOVE_NAMES},     // F1
    {0x47, MOVE_FIRST},     // Home
    {0x48, MOVE_PREVIOUS},  // Up
    {0x49, MOVE_PREVIOUS},  // PgUp
    {0x4B, MOVE_PREVIOUS},  // Left
    {0x4D, MOVE_NEXT},      // Right
    {0x4F, MOVE_LAST},      // End
    {0x50, MOVE_NEXT},      // Down
    {0x51, MOVE_NEXT},      // PgDn
};

// The character byte that stands for a code in its row; 00h would end the row text, so it shows
// as a blank.
int glyph_of(int code) {
  unsigned char byte = static_cast<unsigned char>(code);
  return byte == 0 ? ' ' : byte;
}

void format_row(char* row, int16_t page, int16_t i) {
  int left = page * 32 + i;
  int right = left + 16;
  if (show_names == 1 && page == 0) {
    snprintf(row, CHART_ROW_BUFFER_SIZE, chart_row_names, left, static_cast<unsigned>(left),
             control_name(static_cast<int16_t>(left)), right, static_cast<unsigned>(right),
             control_name(static_cast<int16_t>(right)));
  } else {
    snprintf(row, CHART_ROW_BUFFER_SIZE, chart_row_chars, left, static_cast<unsigned>(left),
             glyph_of(left), right, static_cast<unsigned>(right), glyph_of(right));
  }
}

void draw_frame() {
  put_text(CHART_COLUMN, CHART_TOP_ROW, chart_top, attr_normal);
  put_text(CHART_COLUMN, CHART_HEADER_ROW, chart_header, attr_normal);
  put_text(CHART_COLUMN, CHART_BOTTOM_ROW, chart_bottom, attr_normal);
  paint_attr(TITLE_COLUMN, CHART_TOP_ROW, TITLE_WIDTH, attr_key);
  paint_attr(LEGEND_COLUMN, CHART_BOTTOM_ROW, LEGEND_WIDTH, attr_key);
}

// The page after a move; F1 also switches between names and characters.
int16_t apply_move(chart_move move, int16_t page) {
  switch (move) {
    case MOVE_NAMES:
      show_names = show_names == 0 ? 1 : 0;
      return 0;
    case MOVE_FIRST:
      return 0;
    case MOVE_PREVIOUS:
      return static_cast<int16_t>((page + CHART_PAGES - 1) % CHART_PAGES);
    case MOVE_NEXT:
      return static_cast<int16_t>((page + 1) % CHART_PAGES);
    case MOVE_LAST:
      return CHART_PAGES - 1;
  }
  return page;
}

// Handles one key other than Esc and Enter: a move through the chart, or a beep.
int16_t handle_key(uint16_t key, int16_t page) {
  if ((key & 0xFF00) != 0) {
    uint8_t scan_code = static_cast<uint8_t>(key >> 8);
    for (const chart_key& entry : chart_keys) {
      if (entry.scan_code == scan_code) return apply_move(entry.move, page);
    }
  }
  beep();
  return page;
}

}  // namespace

const char* control_name(int16_t code) {
  if (code < 0 || code > 31) return "";
  return control_names[code];
}

void draw_chart_page(int16_t page) {
  char row[CHART_ROW_BUFFER_SIZE];
  for (int16_t i = 0; i < CHART_DATA_ROWS; ++i) {
    format_row(row, page, i);
    int16_t screen_row = static_cast<int16_t>(CHART_FIRST_DATA_ROW + i);
    put_text(CHART_COLUMN, screen_row, row, i % 2 == 1 ? attr_bright : attr_normal);
    paint_attr(LEFT_LINE_COLUMN, screen_row, 1, attr_normal);
    paint_attr(RIGHT_LINE_COLUMN, screen_row, 1, attr_normal);
  }
}

int16_t run_ascii_chart() {
  saved_screen saved = save_screen();
  int16_t page = 0;
  draw_chart_page(page);
  draw_frame();
  uint16_t key = read_key();
  while (key != KEY_ESC && key != KEY_ENTER) {
    page = handle_key(key, page);
    draw_chart_page(page);
    key = read_key();
  }
  restore_screen(saved);
  return key == KEY_ESC ? 1 : 0;
}
