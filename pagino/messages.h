// The program's messages on the standard error (the user's console), beside the progress counter.
#pragma once

// A message on a line of its own when the progress counter stands on the current one.
void print_message(const char* format, ...) __attribute__((format(printf, 1, 2)));
