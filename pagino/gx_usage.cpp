// The usage listing: a summary line of all switch letters, then one line per switch; and the
// letter lists of a "*" rule, which leave the listing's own entry out.
#include "pagino/gx_usage.h"

#include <cstdint>
#include <cstdio>

namespace {

bool is_usage_entry(const args_entry* entry) {
  // The type is tested before the target because the target is a union, and func is its valid
  // member only for a function switch.
  return (entry->argtype & ARG_TYPE_MASK) == ARG_FUNC && entry->target.func == gx_usage;
}

const char* or_empty(const char* text) {
  return text != nullptr ? text : "";
}

void print_summary(const char* program, const args_entry* table, uint16_t count) {
  char required[GX_LIST_SIZE] = "";
  char optional[GX_LIST_SIZE] = "";
  // Any of the high four bits puts an entry's names in the required list. Optional entries "h?"
  // and "v" come out together as " [-h?v]".
  for (uint16_t i = 0; i < count; ++i)
    gx_list_append((table[i].argtype & 0xF0) ? required : optional, table[i].names);

  std::fprintf(stderr, "usage: %s", program);
  if (required[0] != '\0') std::fprintf(stderr, " -%s", required);
  if (optional[0] != '\0') std::fprintf(stderr, " [-%s]", optional);
  if (or_empty(gx_trailer)[0] != '\0') std::fprintf(stderr, " %s", gx_trailer);
  std::fputs("\n", stderr);
}

// "h?" goes out as "h|?". Written letter by letter, so a long names text is shown whole.
void print_switch_text(const char* names) {
  for (const char* p = or_empty(names); *p != '\0'; ++p) {
    // Comparing with names leaves the bar out before the first letter. Null names make p point at
    // an empty text, so the loop ends before the comparison.
    if (p != names) std::fputc('|', stderr);
    std::fputc(*p, stderr);
  }
}

void print_description(const args_entry* entry) {
  const char* desc = or_empty(entry->desc);
  int type = entry->argtype & ARG_TYPE_MASK;
  // Returning before the tab leaves out the letters as well, but gx_usage still prints this
  // entry's rules and line end.
  if (type > ARG_CHAR) return;  // an unknown argument type has no description
  std::fputs("\t-", stderr);
  print_switch_text(entry->names);
  switch (type) {
    case ARG_BOOL:
      std::fprintf(stderr, " %s, default %s", desc, entry->defval.number != 0 ? "yes" : "no");
      break;
    case ARG_INT:
      std::fprintf(stderr, "<%s>, default %d", desc, entry->defval.number);
      break;
    case ARG_STRING:
      std::fprintf(stderr, "<%s>", desc);
      if (or_empty(entry->defval.text)[0] != '\0')
        std::fprintf(stderr, ", default %s", entry->defval.text);
      break;
    case ARG_FUNC:
      std::fprintf(stderr, " %s, default func at 0x%08lX", desc,
                   static_cast<unsigned long>(reinterpret_cast<uintptr_t>(entry->target.func)));
      break;
    case ARG_CHAR:
      std::fprintf(stderr, "<%s>", desc);
      // The mask matches gx_reset, which stores just the low byte; a code of 0 would print as a
      // NUL byte, so no default is shown.
      if ((entry->defval.number & 0xFF) != 0)
        std::fprintf(stderr, ", default %c", entry->defval.number & 0xFF);
      break;
    default:
      break;
  }
}

void print_rule(const char* label, const char* rule, const args_entry* entry,
                const args_entry* table, uint16_t count) {
  if (or_empty(rule)[0] == '\0') return;
  char expansion[GX_LIST_SIZE] = "";
  // Mode 2 ignores the seen flags, so the listing reads the same whatever was given. The result
  // points into expansion, which lives until the print below. A rule spelled out in letters is
  // printed as it stands.
  if (rule[0] == '*') rule = gx_star(2, entry, expansion, table, count);
  std::fprintf(stderr, ", %s -%s", label, rule);
}

}  // namespace

// Letters are added after what the list holds, so a caller starts with an empty one. The entry
// itself is recognised by address, so self must point into this table, not at a copy.
char* gx_star(int mode, const args_entry* self, char* list, const args_entry* table,
              uint16_t count) {
  for (uint16_t i = 0; i < count; ++i) {
    const args_entry* entry = &table[i];
    if (entry == self || is_usage_entry(entry)) continue;
    if (mode == 2 || entry->seen == mode) gx_list_append(list, entry->names);
  }
  return list;
}

void gx_usage(int argc, char** argv, args_entry* table, uint16_t count) {
  (void)argc;
  // The temporary string lasts until the call returns, which keeps its text valid for
  // print_summary.
  print_summary(gx_shown(gx_program_name(argv)).c_str(), table, count);
  for (uint16_t i = 0; i < count; ++i) {
    print_description(&table[i]);
    print_rule("needs", table[i].needs, &table[i], table, count);
    print_rule("excluded", table[i].excluded, &table[i], table, count);
    std::fputs("\n", stderr);
  }
}
