// Outside texts in the programs' messages (a file name, an argument, a setting) shown so that
// they cannot drive the terminal they are shown on: a name holding ESC ] 0 ; ... BEL would
// otherwise set the window's title, one holding a CR would overwrite the message.
#pragma once

#include <string>

// The text with every C0 control (00h-1Fh), DEL (7Fh), C1 control (U+0080-U+009F) and byte that
// is not part of valid UTF-8 written as \xNN (ESC as \x1b), and the backslash as \\, so that the
// escapes cannot be mistaken for the bytes themselves. Other UTF-8 characters stay as they are.
std::string dos_shown_safely(const char* text);
