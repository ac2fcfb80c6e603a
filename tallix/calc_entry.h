// The calculator's number entry, display modes and value display.
#pragma once

#include <cstdint>

// The caller's entry buffer: edit_entry clears its first 30 characters, and the text never holds
// more than 26.
constexpr int ENTRY_TEXT_SIZE = 40;
// A display text: at most 26 characters (the width of the display field) and its NUL.
constexpr int DISPLAY_TEXT_SIZE = 40;
constexpr int DISPLAY_TEXT_LIMIT = 26;

// The operator keys: each takes a second number and is applied to the running value (p writes it
// to the paste file instead).
constexpr char OPERATOR_KEYS[] = "+-*/&|x<>np";
bool is_operator_key(uint16_t key);

// The integer view of a value: the whole number that Hex, Oct and Bin show for x, and what the
// bitwise and shift operators work on. x truncated toward zero and reduced modulo 2^32, so that a
// negative value gives its 32-bit two's complement (-2 is FFFFFFFEh). A magnitude of 2^63 or
// more, an infinity and a NaN give 0.
uint32_t display_integer(double x);

// Forgets the last entry's count and the value kept behind an "Overflow", as at the program's
// start.
void reset_entry_state();

// The line editor for one number. second_number is 0 for the first number of a calculation (Enter
// is ignored) and non-zero for the second (Enter ends it). Returns the key code that ended the
// entry, or 0 when Enter ended it.
uint16_t edit_entry(char* entry_text, int16_t second_number);

// Reads the key after a shown result: a command key comes back as it is; any other key is put
// back for the next entry and the result is 0.
uint16_t next_command();

// The value of an entry's text in the current display mode.
double parse_entry(const char* text);

// The value of the entry that edit_entry last left in entry_text: its text read in the current
// mode, except while the entry shows "Overflow" for a converted or squared value, whose full
// value it keeps (the text alone would read as 0).
double entry_value(const char* entry_text);

// Shows x in the display field in the current display mode; text (DISPLAY_TEXT_SIZE) receives
// what was shown.
void display_value(double x, char* text);
