// The screen as a tmux pane shows it: one call of the tmux client asks for the pane's id,
// terminal, size, cursor and copy-mode position and for its cells (capture-pane -e).
#pragma once

#include <string>
#include <vector>

#include "platform/term/screen_seed.h"

namespace tty {

struct PaneInfo {
  int width = 0, height = 0, cursor_x = 0, cursor_y = 0;
  // In copy mode: how many rows the view is scrolled back, and the copy cursor the user sees.
  int scroll = 0;
  int view_cursor_x = -1, view_cursor_y = -1;
};
// "width height cursor_x cursor_y [scroll_position [copy_cursor_x copy_cursor_y]]": outside copy
// mode tmux leaves the last three empty.
bool parse_pane_info(const std::string& text, PaneInfo* info);

struct ActivePane {
  std::string id;   // %N
  std::string tty;  // the pane's terminal, /dev/pts/N
};
// The format that asks for them, and its answer: "%3 /dev/pts/7".
extern const char kActivePaneFormat[];
bool parse_active_pane(const std::string& answer, ActivePane* pane);

// The arguments of the one tmux call that reads a pane: target nullptr for the client's active
// pane (a popup's, or a job's, whose server knows no pane of its own).
std::vector<std::string> pane_query(const char* target);
// Its answer, the first line the pane's description and the rest its capture.
bool parse_pane_answer(const std::string& answer, ActivePane* pane, PaneInfo* info,
                       std::string* capture);

// Reads the pane's cells as the user sees them (in copy mode, the scrolled view) into *seed:
// the page from the 25 rows that end at the cursor's (or the top 25), and the whole pane.
bool read_tmux_pane(const char* target, bool mono, SeedScreen* seed, ActivePane* pane,
                    std::string* why);

// Runs tmux with this fixed argument list (no shell), its standard output into *output; true
// when it ended with status 0 in time.
bool run_tmux(const std::vector<std::string>& args, std::string* output);

}  // namespace tty
