// The usage listing, and the letter lists that it and the checks expand a "*" rule into.
#pragma once

#include <cstdint>

#include "pagino/gx_table.h"

// The usage listing on the standard error stream.
void gx_usage(int argc, char** argv, args_entry* table, uint16_t count);

// Appends to list (GX_LIST_SIZE bytes) the names of every entry but `self` that fits the mode:
// 0 not seen, 1 seen, 2 all. The usage listing's own entry is never appended. Returns list.
char* gx_star(int mode, const args_entry* self, char* list, const args_entry* table,
              uint16_t count);
