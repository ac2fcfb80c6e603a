// getxargs: a command-line switch parser driven by a table that the program declares (the ARGS
// table), with the usage listing that it prints from the same table. The parse calls on its
// parts (gx_check, gx_usage, gx_value, gx_table); they never call back into it.
#pragma once

#include <cstdint>

#include "pagino/gx_check.h"
#include "pagino/gx_table.h"
#include "pagino/gx_usage.h"

// Parses the command line: returns the number of switch letters matched, -1 when a matched
// entry carries an argument type outside 0-4, and 0 at once for a table of 0 entries.
int16_t getxargs(int argc, char** argv, args_entry* table, uint16_t count);

// Gives every entry its starting state: seen 0, and its default in its target.
void gx_reset(args_entry* table, uint16_t count);
