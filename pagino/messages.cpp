// The program's messages: they go to the console after the counter's text, on a line of their own.
#include "pagino/messages.h"

#include <cstdarg>
#include <cstdio>

#include "pagino/counter.h"

void print_message(const char* format, ...) {
  start_message_line();
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
}
