// The checks after the parse's walk: switches needed, switches excluded, switches required.
#pragma once

#include <cstdint>

#include "pagino/gx_table.h"

// The needs, exclusion and required checks; returns gx_errors.
int16_t gx_check(int argc, char** argv, args_entry* table, uint16_t count);
