// The checks after the walk: switches needed, switches excluded, switches required.
#include "pagino/gx_check.h"

#include <cstdio>

#include "pagino/gx_usage.h"

namespace {

bool is_required(const args_entry* entry) {
  return (entry->argtype & 0xF0) != 0;
}

void count_error() {
  if (gx_errors < INT16_MAX) ++gx_errors;
}

// The letters of rule (at most its first GX_RULE_CHARS) that name an entry whose seen flag is
// `seen`, or on a "*" rule the names of every other such entry.
void collect_letters(const char* rule, int seen, const args_entry* self, char* list,
                     args_entry* table, uint16_t count) {
  list[0] = '\0';
  if (rule == nullptr) return;
  if (rule[0] == '*') {
    gx_star(seen, self, list, table, count);
    return;
  }
  for (int i = 0; i < GX_RULE_CHARS && rule[i] != '\0'; ++i) {
    const args_entry* other = gx_find(rule[i], table, count);
    // A rule letter that no entry carries is passed over: needs "xy" with x not given and y not in
    // the table yields "x".
    if (other != nullptr && other->seen == seen) {
      const char letter[2] = {rule[i], '\0'};
      gx_list_append(list, letter);
    }
  }
}

void check_needs_and_exclusions(const char* program, const args_entry* entry, args_entry* table,
                                uint16_t count) {
  char list[GX_LIST_SIZE];
  collect_letters(entry->needs, 0, entry, list, table, count);
  // One error for each broken rule, however many letters it lists: needs "abc" with only b given
  // prints "-ac" and counts one. In a parse, seen is set only on an entry that gx_find matched by
  // letter, so names[0] exists here.
  if (list[0] != '\0') {
    std::fprintf(stderr, "%s: -%c needs -%s\n", program, entry->names[0], list);
    count_error();
  }
  collect_letters(entry->excluded, 1, entry, list, table, count);
  if (list[0] != '\0') {
    std::fprintf(stderr, "%s: conflicting switches -%c with -%s\n", program, entry->names[0], list);
    count_error();
  }
}

}  // namespace

int16_t gx_check(int argc, char** argv, args_entry* table, uint16_t count) {
  (void)argc;
  const std::string shown = gx_shown(gx_program_name(argv));
  const char* program = shown.c_str();
  for (uint16_t i = 0; i < count; ++i) {
    if (table[i].seen == 1) check_needs_and_exclusions(program, &table[i], table, count);
  }

  char missing[GX_LIST_SIZE] = "";
  for (uint16_t i = 0; i < count; ++i) {
    if (!is_required(&table[i]) || table[i].seen != 0) continue;
    gx_list_append(missing, table[i].names);
    count_error();
  }
  if (missing[0] != '\0') std::fprintf(stderr, "%s: missing switch(s) -%s\n", program, missing);
  return gx_errors;
}
