// The pane under a tmux popup.
#include "platform/term/tmux_popup.h"

#include <unistd.h>

#include <sstream>

namespace tty {

const char kActivePaneFormat[] = "#{pane_id} #{pane_tty}";

PaneSource pane_source(const char* tmux, const char* tmux_pane) {
  if (tmux == nullptr || *tmux == '\0') return PaneSource::none;
  if (tmux_pane != nullptr && *tmux_pane != '\0') return PaneSource::own_pane;
  return PaneSource::active_pane;
}

bool parse_active_pane(const std::string& answer, ActivePane* pane) {
  std::istringstream words(answer);
  ActivePane found;
  std::string extra;
  if (!(words >> found.id >> found.tty) || (words >> extra)) return false;
  if (found.id.size() < 2 || found.id[0] != '%') return false;
  if (found.id.find_first_not_of("0123456789", 1) != std::string::npos) return false;
  if (found.tty.rfind("/dev/", 0) != 0) return false;
  *pane = found;
  return true;
}

bool runs_in_popup(const ActivePane& pane, const std::string& own_tty) {
  return own_tty != pane.tty;
}

bool read_active_pane(int tty_fd, bool mono, SeedScreen* seed, bool* in_popup) {
  std::string answer;
  ActivePane pane;
  if (!run_tmux({"display-message", "-p", kActivePaneFormat}, &answer) ||
      !parse_active_pane(answer, &pane)) {
    return false;
  }
  SeedScreen read;
  if (!read_tmux_pane(pane.id.c_str(), mono, &read, nullptr)) return false;
  const char* own = ttyname(tty_fd);
  *seed = read;
  *in_popup = runs_in_popup(pane, own ? own : "");
  // The popup is placed over the rows the page was read from: there they are its first rows.
  if (*in_popup) seed->top_row = 0;
  return true;
}

}  // namespace tty
