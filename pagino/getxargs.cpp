// The parse itself: defaults, the walk over the arguments, the checks.
#include "pagino/getxargs.h"

#include <cstdio>
#include <cstring>

#include "pagino/gx_value.h"

namespace {

// The counts stop at the top of their range: a wrap would turn a huge count of errors into
// none, or a valid command line into the parser's -1.
void count_one(int16_t* counter) {
  if (*counter < INT16_MAX) ++*counter;
}

// An argument that is not a switch. gx_names holds GX_MAX_ARGS names, and a second parse in
// one program appends after the first, so a full array takes no more.
void take_name(const char* program, char* arg) {
  if (gx_flags & GX_NAMES) {
    if (gx_count >= 0 && gx_count < GX_MAX_ARGS) gx_names[gx_count] = arg;
  } else {
    std::fprintf(stderr, "%s: unrecognized argument: %s\n", gx_shown(program).c_str(),
                 gx_shown(arg).c_str());
  }
  count_one(&gx_count);
}

enum letter_outcome { LETTER_NEXT, LETTER_ARG_DONE, LETTER_BAD_TYPE };

struct parse_call {
  int argc;  // as the caller passed it
  char** args;
  args_entry* table;
  uint16_t count;
  int16_t matched;
};

// Acts on one matched letter; rest is what follows the letter in its argument.
letter_outcome act_on_letter(parse_call* call, args_entry* entry, char letter, const char* rest) {
  const char* program = gx_program_name(call->args);
  int type = entry->argtype & ARG_TYPE_MASK;
  switch (type) {
    case ARG_BOOL:
      *entry->target.number = *entry->target.number == 0 ? 1 : 0;
      break;
    case ARG_FUNC:
      if (entry->target.func != nullptr)
        entry->target.func(call->argc, call->args, call->table, call->count);
      break;
    case ARG_INT:
    case ARG_STRING:
    case ARG_CHAR:
      if (gx_store_value(program, letter, rest, entry)) count_one(&gx_errors);
      break;
    default:
      std::fprintf(stderr, "%s: getxargs: ARGS table: unknown argtype: %d (-%s)\n",
                   gx_shown(program).c_str(), type, gx_shown_letter(letter).c_str());
      return LETTER_BAD_TYPE;
  }
  entry->seen = 1;
  count_one(&call->matched);
  return (type == ARG_BOOL || type == ARG_FUNC) ? LETTER_NEXT : LETTER_ARG_DONE;
}

// The letters of one switch argument; false when the table holds an unknown argument type.
bool parse_switches(parse_call* call, const char* arg) {
  for (const char* p = arg + 1; *p != '\0'; ++p) {
    args_entry* entry = gx_find(*p, call->table, call->count);
    if (entry == nullptr) {
      std::fprintf(stderr, "%s: unknown switch: -%s\n",
                   gx_shown(gx_program_name(call->args)).c_str(), gx_shown_letter(*p).c_str());
      count_one(&gx_errors);
      continue;
    }
    letter_outcome outcome = act_on_letter(call, entry, *p, p + 1);
    if (outcome == LETTER_BAD_TYPE) return false;
    if (outcome == LETTER_ARG_DONE) break;
  }
  return true;
}

}  // namespace

int16_t getxargs(int argc, char** argv, args_entry* table, uint16_t count) {
  if (count == 0) return 0;

  // The first arguments, null-terminated: what a function switch, the checks and the listing see.
  int looked_at = argc < GX_MAX_ARGS ? argc : GX_MAX_ARGS;
  char* args[GX_MAX_ARGS + 1] = {};
  for (int i = 0; i < looked_at; ++i) args[i] = argv[i];

  gx_reset(table, count);
  parse_call call = {argc, args, table, count, 0};
  for (int i = 1; i < looked_at; ++i) {
    if (args[i][0] != '-') {
      take_name(gx_program_name(args), args[i]);
    } else if (!parse_switches(&call, args[i])) {
      return -1;
    }
  }
  gx_check(looked_at, args, table, count);
  if ((gx_flags & GX_USAGE) && gx_errors != 0) gx_usage(argc, args, table, count);
  return call.matched;
}

void gx_reset(args_entry* table, uint16_t count) {
  for (uint16_t i = 0; i < count; ++i) {
    args_entry* entry = &table[i];
    entry->seen = 0;
    switch (entry->argtype & ARG_TYPE_MASK) {
      case ARG_BOOL:
      case ARG_INT:
        *entry->target.number = entry->defval.number;
        break;
      case ARG_CHAR:
        *entry->target.character = static_cast<char>(entry->defval.number & 0xFF);
        break;
      case ARG_STRING:
        // A default that the buffer cannot hold is the table's fault; it is cut, never overrun.
        if (entry->target.text != nullptr && entry->target_size > 0) {
          const char* text = entry->defval.text != nullptr ? entry->defval.text : "";
          std::snprintf(entry->target.text, entry->target_size, "%s", text);
        }
        break;
      default:
        break;
    }
  }
}
