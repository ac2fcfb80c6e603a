// pagino: the program's entry, the settings that its ARGS table fills, the driver's state, and
// the reset of that state for tests.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pagino/getxargs.h"

// The settings, targets of the ARGS table.
extern int16_t page_length;   // -l, lines per page
extern int16_t margin_lines;  // -t, top and bottom margin in lines
extern int16_t left_margin;   // -m, spaces before every printed line
constexpr size_t OUT_NAME_SIZE = 64;
extern char out_name[OUT_NAME_SIZE];  // -f, the output file or device; 63 characters at most
extern int16_t start_line;            // -s, first line printed, counting from 0
extern int16_t end_line;              // -e, last line printed; -1 for the whole file
extern int16_t pause_on;              // -p, ask before every page break
extern int16_t no_format;             // -a, the text only: no margins, no form feeds

constexpr uint16_t ARGS_COUNT = 9;
extern args_entry args_table[ARGS_COUNT];

// Driver state.
extern int16_t show_count;     // the progress counter is on: the output is a named file or device
extern char last_char;         // the last character handed to emit_char and not cancelled by a quit
extern int16_t counter_shown;  // the counter stands on the console's line: a message starts anew

// The collected names that are printed: the parser keeps at most GX_MAX_ARGS.
int named_count();

// The program entry: exit status 0 or 1.
int pagino_main(int argc, char** argv);

// Puts every program-wide variable back as it is when the program starts.
void pagino_reset_state();
