// The file driver: the lines of one input file through the block pass and the line reader onto
// the printed pages.
#pragma once

#include "pagino/counter.h"
#include "pagino/messages.h"
#include "pagino/page_rules.h"
#include "pagino/pagino.h"
#include "platform/dos/dos_file.h"

// Prints one file: -1 when it cannot be opened (or the page body is 0 lines), 1 when reading it
// failed (what was read is printed; a file that gave nothing at all gets nothing written), else
// 0, also after a quit. A failed write stops it at once; dos_ferror(out) then tells.
int print_file(const char* name, dos_file* out);
