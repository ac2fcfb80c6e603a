// tallix's messages on the standard error stream, their outside texts made harmless.
#include "tallix/tallix_message.h"

#include <cstdio>

#include "platform/dos/dos_message.h"

std::string shown_safely(const char* text) {
  return dos_shown_safely(text);
}

void print_message(const char* text) {
  std::fprintf(stderr, "tallix: %s\n", shown_safely(text).c_str());
}
