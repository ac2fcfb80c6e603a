// Pagination: the characters and lines of the printed pages, and the program's messages beside
// the progress counter.
#pragma once

#include <cstdint>

#include "pagino/counter.h"
#include "pagino/pagino.h"
#include "platform/dos/dos_file.h"

// A message of the program on the standard error (the user's console). It starts on a line of its
// own when the progress counter stands on the current one.
void print_message(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Hands one character to the output; 1 when the user chose to quit at the pause prompt.
int emit_char(char c, dos_file* out);

// Prints one file: -1 when it cannot be opened (or the page body is 0 lines), 1 when reading it
// failed (what was read is printed; a file that gave nothing at all gets nothing written), else
// 0, also after a quit. A failed write stops it at once; dos_ferror(out) then tells.
int print_file(const char* name, dos_file* out);

// The lines of a page body; 0 is refused by the program entry before any output.
long page_body();
