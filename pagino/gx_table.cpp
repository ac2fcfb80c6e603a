// The parser's state, the look-up of a letter in the table, and the texts of its messages.
#include "pagino/gx_table.h"

#include <cstring>

#include "platform/dos/dos_message.h"

uint16_t gx_flags = 0;
int16_t gx_errors = 0;
int16_t gx_count = 0;
char* gx_names[GX_MAX_ARGS] = {};
const char* gx_trailer = "";

args_entry* gx_find(char letter, args_entry* table, uint16_t count) {
  for (uint16_t i = 0; i < count; ++i) {
    const char* names = table[i].names;
    // The terminator is ruled out first because strchr finds it in every string, so a zero letter
    // would match the first entry that has names.
    if (letter != '\0' && names != nullptr && std::strchr(names, letter) != nullptr)
      return &table[i];
  }
  return nullptr;
}

void gx_clear_state() {
  gx_flags = 0;
  gx_errors = 0;
  gx_count = 0;
  for (char*& name : gx_names) name = nullptr;
  gx_trailer = "";
}

// The end is found with strlen, so the list must already be terminated; letters past the limit are
// dropped without a report, and null letters add nothing.
void gx_list_append(char* list, const char* letters) {
  size_t length = std::strlen(list);
  for (const char* p = letters; p != nullptr && *p != '\0' && length < GX_LIST_SIZE - 1; ++p)
    list[length++] = *p;
  list[length] = '\0';
}

std::string gx_shown(const char* text) {
  return dos_shown_safely(text != nullptr ? text : "");
}

std::string gx_shown_letter(char letter) {
  const char text[2] = {letter, '\0'};
  return dos_shown_safely(text);
}
