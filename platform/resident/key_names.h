// The key that pops the menu up, named as tmux names keys (F1-F12, C-x, M-x), and the byte
// sequences by which the user's terminal sends it.
#pragma once

#include <string>
#include <vector>

namespace resident {

// The sequences for `name` on a terminal of type `term` (its terminfo entry's, and the common
// forms of xterm, the VT220, rxvt and the Linux console). False, with *why, for a name that is
// not one of the keys.
bool key_sequences(const std::string& name, const char* term, std::vector<std::string>* sequences,
                   std::string* why);

// What the terminal is to be told for the key to reach the resident at all, for the resident's
// life (on), and what puts the terminal's own setting back (off): xterm sends Alt with a key as
// an 8-bit character ("ô" for Alt+t) unless asked to send Esc before the key. Empty for every
// other key, and for a terminal that is no xterm.
struct KeyModes {
  std::string on, off;
};
KeyModes key_modes(const std::string& name, const char* term);

}  // namespace resident
