// The pane under a tmux popup.
#include "platform/term/tmux_popup.h"

#include <unistd.h>

#include <string_view>
#include <vector>

namespace tty {

const char kActivePaneFormat[] = "#{pane_id} #{pane_tty}";

PaneSource pane_source(const char* tmux, const char* tmux_pane) {
  if (tmux == nullptr || *tmux == '\0') return PaneSource::none;
  if (tmux_pane != nullptr && *tmux_pane != '\0') return PaneSource::own_pane;
  return PaneSource::active_pane;
}

namespace {

// The answer's words, split at blanks and line ends (no stream: a stream would bring the C++
// locales into the program, a megabyte of them).
std::vector<std::string_view> words_of(std::string_view text) {
  constexpr std::string_view blanks = " \t\r\n";
  std::vector<std::string_view> words;
  for (size_t start = text.find_first_not_of(blanks); start != std::string_view::npos;) {
    const size_t end = text.find_first_of(blanks, start);
    words.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    start = text.find_first_not_of(blanks, end);
  }
  return words;
}

}  // namespace

bool parse_active_pane(const std::string& answer, ActivePane* pane) {
  const std::vector<std::string_view> words = words_of(answer);
  if (words.size() != 2) return false;
  const ActivePane found{std::string(words[0]), std::string(words[1])};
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
  // The popup is a terminal of its own, placed over the rows the page was read from: there they
  // are its first rows, and the pane's other cells are not around the page.
  if (*in_popup) {
    seed->top_row = 0;
    seed->whole = ScreenCopy{};
  }
  return true;
}

}  // namespace tty
