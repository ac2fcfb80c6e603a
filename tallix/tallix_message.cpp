// tallix's messages on the standard error stream.
#include "tallix/tallix_message.h"

#include <cstdio>

void print_message(const char* text) {
  std::fprintf(stderr, "tallix: %s\n", text);
}
