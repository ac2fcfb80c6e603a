// tallix's messages on the standard error stream: one line, "tallix: " and the text.
#pragma once

void print_message(const char* text);
