// The ASCII chart: the 256 character codes, 32 to a page on 8 pages, in a 30-column box at the
// right edge of the screen, with the names of the control codes on page 0 on request.
#pragma once

#include <cstdint>

#include "tallix/tallix.h"

// Where the box lies on the screen.
constexpr int16_t CHART_COLUMN = 50;
constexpr int16_t CHART_WIDTH = 30;
constexpr int16_t CHART_TOP_ROW = 4;
constexpr int16_t CHART_HEADER_ROW = 5;
constexpr int16_t CHART_FIRST_DATA_ROW = 6;
constexpr int16_t CHART_DATA_ROWS = 16;
constexpr int16_t CHART_BOTTOM_ROW = 22;
constexpr int16_t CHART_PAGES = 8;
constexpr int16_t CHART_ROW_BUFFER_SIZE = 64;

// 1 while page 0 shows the names of the control codes; F1 switches it. It keeps its value for the
// rest of the run.
extern int16_t show_names;
// The chart shows glyphs again on page 0, as at the program's start.
void reset_chart_state();

extern const char* const control_names[32];

// The frame (code page 437 box characters) and the formats of a data row: with characters, and
// with control-code names.
extern const char chart_top[];
extern const char chart_header[];
extern const char chart_bottom[];
extern const char chart_row_chars[];
extern const char chart_row_names[];

// The name of a control code 0-31; an empty name for any other code.
const char* control_name(int16_t code);

// Draws data rows 0-15 of a page 0-7 (screen rows 6-21) and nothing else.
void draw_chart_page(int16_t page);
