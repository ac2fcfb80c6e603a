// tallix's messages on the standard error stream: one line, "tallix: " and the text. A message
// may echo what came from outside (an argument, TALLIX_MACHINE, TERM), and such a text must not
// drive the terminal it is shown on: its control bytes are shown as escapes instead.
#pragma once

#include <string>

// The text with every C0 control (00h-1Fh), DEL (7Fh), C1 control (U+0080-U+009F) and byte that
// is not part of valid UTF-8 written as \xNN (ESC as \x1b), and the backslash as \\, so that the
// escapes cannot be mistaken for the bytes themselves. Other UTF-8 characters stay as they are.
std::string shown_safely(const char* text);

// Writes "tallix: ", the text shown safely, and a line end.
void print_message(const char* text);
