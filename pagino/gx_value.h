// Converting and storing the value that follows a switch letter.
#pragma once

#include <cstdint>

#include "pagino/gx_table.h"

enum gx_value_result {
  GX_VALUE_STORED,   // the target holds the new value
  GX_VALUE_ABSENT,   // no digit found: the target keeps its value, and that is no error
  GX_VALUE_REFUSED,  // out of range or too long: the target keeps its value, an error is due
};

// C-style integer text: white space, a sign, then "0x"/"0X" hexadecimal, "0" octal or decimal
// digits, up to the first character that does not fit. Values outside -32768..32767 are refused.
gx_value_result gx_parse_int(const char* text, int16_t* value);

// Copies text into a buffer of size bytes; refuses (buffer untouched) what would not fit whole.
gx_value_result gx_store_text(const char* text, char* buffer, size_t size);

// Stores the value for one entry and reports the refusal on the standard error stream.
// Returns 1 when the value was refused (an error to count), else 0.
int gx_store_value(const char* program, char letter, const char* rest, args_entry* entry);
