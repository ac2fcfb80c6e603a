// The pane under a tmux popup.
#include "platform/term/tmux_popup.h"

#include <unistd.h>

namespace tty {

PaneSource pane_source(const char* tmux, const char* tmux_pane) {
  if (tmux == nullptr || *tmux == '\0') return PaneSource::none;
  if (tmux_pane != nullptr && *tmux_pane != '\0') return PaneSource::own_pane;
  return PaneSource::active_pane;
}

bool runs_in_popup(const ActivePane& pane, const std::string& own_tty) {
  return own_tty != pane.tty;
}

bool read_active_pane(int tty_fd, bool mono, SeedScreen* seed, bool* in_popup) {
  ActivePane pane;
  SeedScreen read;
  // No target: the server answers for its client's active pane.
  if (!read_tmux_pane(nullptr, mono, &read, &pane, nullptr)) return false;
  const char* own = ttyname(tty_fd);
  *seed = read;
  *in_popup = runs_in_popup(pane, own ? own : "");
  // The popup is a terminal of its own, placed over the rows the page was read from: there they
  // are its first rows, and the pane's other cells are not around the page.
  if (*in_popup) {
    seed->top_row = 0;
    seed->whole = ScreenCopy{};
  }
  return true;
}

}  // namespace tty
