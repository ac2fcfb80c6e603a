// The block pass: the whole lines of a stretch of read-ahead text, laid out on their pages and
// written in runs.
#pragma once

#include <cstddef>

#include "pagino/page_rules.h"
#include "platform/dos/dos_file.h"

// 255 characters and the terminator: a longer line is read as several.
constexpr int LINE_SIZE = 256;
constexpr size_t LINE_LIMIT = LINE_SIZE - 1;

// A run of lines goes out in one write unless a margin, a form feed or a line outside the range
// comes between. The bytes taken; a line that runs past the stretch is left for the line reader.
// *quit is set when the user chose to quit.
size_t print_stretch(const char* text, size_t size, page_place* at, dos_file* out, bool* quit);
