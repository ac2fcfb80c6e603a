// The calculator's number entry, display modes and value display.
#pragma once

#include <cstdint>

// The caller's entry buffer: edit_entry clears its first 30 characters, and the text never holds
// more than 26.
constexpr int ENTRY_TEXT_SIZE = 40;
// A display text: at most 26 characters (the width of the display field) and its NUL.
constexpr int DISPLAY_TEXT_SIZE = 40;
constexpr int DISPLAY_TEXT_LIMIT = 26;

// The whole number that Hex, Oct and Bin show for x: truncated toward zero, its magnitude, its low
// 32 bits. A magnitude of 2^63 or more, an infinity and a NaN give 0.
uint32_t display_integer(double x);

// The line editor for one number. second_number is 0 for the first number of a calculation (Enter
// is ignored) and non-zero for the second (Enter ends it). Returns the key code that ended the
// entry, or 0 when Enter ended it.
uint16_t edit_entry(char* entry_text, int16_t second_number);

// Reads the key after a shown result: a command key comes back as it is; any other key is put
// back for the next entry and the result is 0.
uint16_t next_command();

// The value of an entry's text in the current display mode.
double parse_entry(const char* text);

// Shows x in the display field in the current display mode; text (DISPLAY_TEXT_SIZE) receives
// what was shown.
void display_value(double x, char* text);
