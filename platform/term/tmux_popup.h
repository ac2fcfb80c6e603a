// tallix in a tmux popup (display-popup): the popup's program has TMUX but no TMUX_PANE, and its
// terminal starts blank. The page is read from the pane under the popup (the client's active
// pane), and since nothing of that pane shows through, the page is drawn at once: the prompt then
// appears over the editor's screen at the editor's cursor, as it would over a DOS editor.
#pragma once

#include <string>

#include "platform/term/screen_seed.h"
#include "platform/term/tmux_source.h"

namespace tty {

// Which tmux pane the page is read from.
enum class PaneSource {
  none,        // not inside tmux
  own_pane,    // TMUX_PANE: the program runs in that pane
  active_pane  // TMUX alone: a popup (or a job) of the server; its client's active pane
};
PaneSource pane_source(const char* tmux, const char* tmux_pane);

// A program whose own terminal is not the active pane's runs over that pane in a popup; in the
// pane itself (a job of the server that lost TMUX_PANE) it is only an ordinary start.
bool runs_in_popup(const ActivePane& pane, const std::string& own_tty);

// Asks the server for the active pane and reads it into *seed; *in_popup tells whether the
// terminal on tty_fd is another than the pane's, and then the page starts at that terminal's
// top and no cells of the pane are kept to draw around it. False when tmux could not be asked or
// read.
bool read_active_pane(int tty_fd, bool mono, SeedScreen* seed, bool* in_popup);

}  // namespace tty
