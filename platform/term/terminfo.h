// The terminal's capabilities from terminfo, kept apart because <term.h> defines a macro for
// every capability name.
#pragma once

#include <string>

namespace tty {

struct Capabilities {
  std::string enter_alternate;  // smcup; empty where the terminal has no alternate screen
  std::string leave_alternate;  // rmcup
  std::string hide_cursor, show_cursor;
  std::string keypad_on, keypad_off;  // smkx, rmkx: the keypad sends its own sequences
  std::string sound_bell;
  std::string erase_screen;
  std::string reset_attributes;   // sgr0
  std::string erase_line;         // el
  bool background_erase = false;  // bce
  int colours = 8;
};

// Loads the entry of the terminal type for output on fd; false when there is none or it cannot
// place the cursor.
bool load_terminfo(const char* type, int fd, Capabilities* caps, std::string* why);
// The cursor movement to a 0-based row and column (terminfo's cup).
std::string cursor_to(int row, int column);
// The capability without its padding ("$<5>" in vt100's cup): the delays old terminals needed
// are written into the entries for tputs to turn into pauses; sent as they stand they show up
// on the screen as text, and no terminal emulator needs the pause.
std::string without_padding(const std::string& capability);
// Releases what load_terminfo took.
void unload_terminfo();

}  // namespace tty
