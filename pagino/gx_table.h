// The parser's table and state: the ARGS table's entries, the letters that select them, and the
// texts that the parser's messages show. What the parse, the checks and the listing all build on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Argument types: the low four bits of args_entry::argtype.
constexpr uint8_t ARG_BOOL = 0;    // a flag that every occurrence toggles; takes no value
constexpr uint8_t ARG_INT = 1;     // a 16-bit signed integer from the rest of the argument
constexpr uint8_t ARG_STRING = 2;  // the rest of the argument copied into a text buffer
constexpr uint8_t ARG_FUNC = 3;    // an operation called when the letter is met
constexpr uint8_t ARG_CHAR = 4;    // the first character of the rest of the argument
constexpr uint8_t ARG_TYPE_MASK = 0x0F;
// Any of the high four bits marks a switch that must be given.
constexpr uint8_t ARG_REQUIRED = 0x10;

// The caller's options, in gx_flags.
constexpr uint16_t GX_USAGE = 1;  // print the usage listing after a parse that counted errors
constexpr uint16_t GX_NAMES = 2;  // collect the arguments that are not switches into gx_names

// Arguments looked at, the program name counted; the rest are ignored.
constexpr int GX_MAX_ARGS = 64;
// The letter lists of the checks and of the usage listing: 31 letters and the terminator.
constexpr int GX_LIST_SIZE = 32;
// Characters of a needs or excluded text that the checks examine.
constexpr int GX_RULE_CHARS = 32;

struct args_entry;

// The operation of a function switch, and the usage listing: argument count as the caller gave
// it, the first arguments (at most GX_MAX_ARGS, program name first, then a null pointer), the
// table and its number of entries.
using gx_func = void (*)(int argc, char** argv, args_entry* table, uint16_t count);

// The default of a switch, read according to its argument type.
union gx_default {
  int16_t number;    // ARG_BOOL, ARG_INT, and the character code of ARG_CHAR
  const char* text;  // ARG_STRING
};

// Where the value of a switch goes, according to its argument type.
union gx_target {
  int16_t* number;  // ARG_BOOL, ARG_INT
  char* text;       // ARG_STRING: a buffer of target_size bytes
  gx_func func;     // ARG_FUNC
  char* character;  // ARG_CHAR
};

struct args_entry {
  const char* names;     // the letters that select this switch, compared case-sensitively
  const char* needs;     // letters that must also be given; "*" first: every other switch
  const char* excluded;  // letters that must not be given with it; "*" first: every other
  uint8_t argtype;       // type in the low four bits, ARG_REQUIRED in the high four
  uint8_t seen;          // 1 once the switch has occurred on the command line
  gx_default defval;
  gx_target target;
  const char* desc;  // what the usage listing prints about the switch
  // Bytes that a text target holds, terminator included. A longer value is refused and
  // counted as an error instead of being cut short or overrunning the buffer.
  size_t target_size;
};

// Parser state, one set per program.
extern uint16_t gx_flags;
extern int16_t gx_errors;  // problems counted so far; never reset by getxargs
extern int16_t gx_count;   // arguments met that do not begin with "-"; never reset by getxargs
extern char* gx_names[GX_MAX_ARGS];
extern const char* gx_trailer;  // the end of the usage listing's first line

// Puts the parser state back as it is when the program starts (for a second run in one process).
void gx_clear_state();

// The first entry in table order whose names hold the letter, or nullptr.
args_entry* gx_find(char letter, args_entry* table, uint16_t count);

// Appends letters to a GX_LIST_SIZE list, stopping at its 31st letter.
void gx_list_append(char* list, const char* letters);

// An outside text (an argument, the program name) or one letter of it as a message shows it:
// control bytes as escapes, so that it cannot drive the terminal.
std::string gx_shown(const char* text);
std::string gx_shown_letter(char letter);

// The program name for messages: the first argument, or the empty text when there is none.
inline const char* gx_program_name(char** argv) {
  return (argv != nullptr && argv[0] != nullptr) ? argv[0] : "";
}
