// The table of screen sources.
#include "platform/term/screen_sources.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/term/client_view.h"
#include "platform/term/gnu_screen.h"
#include "platform/term/linux_console.h"
#include "platform/term/system_io.h"
#include "platform/term/tmux_popup.h"
#include "platform/term/tmux_source.h"

namespace tty {

namespace {

const char kAskCursor[] = "\x1b[6n";

PaneSource tmux_source() {
  return pane_source(std::getenv("TMUX"), std::getenv("TMUX_PANE"));
}

// The tmux pane the program runs in (TMUX_PANE), where it runs on the pane's own terminal: under
// a GNU screen in the pane the terminal is screen's window, which the pane does not show alone.
class OwnPane : public ScreenSource {
 public:
  bool usable(const SourceContext&) const override { return tmux_source() == PaneSource::own_pane; }
  bool read(const SourceContext& context, SeedScreen* seed) override {
    ActivePane pane;
    if (!read_tmux_pane(std::getenv("TMUX_PANE"), context.mono, seed, &pane, nullptr)) return false;
    const char* own = ttyname(context.tty_fd);
    return own == nullptr || pane.tty.empty() || pane.tty == own;
  }
};

// What the client shows under the popup the program runs in, where the plugin says it placed
// the popup (TALLIX_POPUP) or else where it puts it: the panes and borders there, in any layout.
class ClientUnderPopup : public ScreenSource {
 public:
  bool usable(const SourceContext& context) const override {
    const char* own = ttyname(context.tty_fd);
    return tmux_source() == PaneSource::active_pane && own != nullptr;
  }
  bool read(const SourceContext& context, SeedScreen* seed) override {
    int x = -1, y = -1;
    if (!parse_popup_place(std::getenv("TALLIX_POPUP"), &x, &y)) x = y = -1;
    return read_client_view(x, y, context.mono, ttyname(context.tty_fd), seed);
  }
};

// The client's active pane, under the popup the program runs in.
class PaneUnderPopup : public ScreenSource {
 public:
  bool usable(const SourceContext&) const override {
    return tmux_source() == PaneSource::active_pane;
  }
  bool read(const SourceContext& context, SeedScreen* seed) override {
    return read_active_pane(context.tty_fd, context.mono, seed, &seed->in_popup);
  }
};

// The Linux console: its cells through /dev/vcsa, and back through it byte for byte on leaving
// (the cursor with them). While the tool is up, the cells it does not write keep the console's
// own colours (on the monochrome machine too).
class LinuxConsole : public ScreenSource {
 public:
  bool usable(const SourceContext& context) const override { return isatty(context.tty_fd) != 0; }
  bool read(const SourceContext& context, SeedScreen* seed) override {
    if (!read_linux_console(context.tty_fd, seed, &seed->glyphs)) return false;
    keep_console_looks(seed);
    return true;
  }
  void keep(const SourceContext& context) override {
    if (!read_console_cells(context.tty_fd, &cells_)) cells_.clear();
  }
  bool puts_back() const override { return !cells_.empty(); }
  bool put_back(const SourceContext& context) override {
    return write_console_cells(context.tty_fd, cells_);
  }

 private:
  std::vector<uint8_t> cells_;
};

// Any terminal: a blank page with the cursor where the terminal reports it (CSI 6n), its cells
// in the terminal's own look. Whatever comes before or after the answer was typed ahead and stays
// for the program.
class CursorReport : public ScreenSource {
 public:
  bool usable(const SourceContext&) const override { return true; }
  bool read(const SourceContext& context, SeedScreen* seed) override {
    seed->original = blank_page_cells();
    int row = 0, column = 0;
    if (report_cursor(context, &row, &column)) {
      seed->top_row = seed_top_row(row);
      seed->cursor_row = row - seed->top_row;
      seed->cursor_column = column < pc::kTextColumns ? column : pc::kTextColumns - 1;
      seed->terminal_column = column;
    }
    return true;
  }
};

}  // namespace

bool report_cursor(const SourceContext& context, int* row, int* column, int timeout_ms) {
  context.send(kAskCursor);
  std::string answer;
  const uint64_t deadline = monotonic_ns() + static_cast<uint64_t>(timeout_ms) * 1'000'000ull;
  bool found = false;
  while (!found) {
    const uint64_t now = monotonic_ns();
    if (now >= deadline) break;
    pollfd in{context.tty_fd, POLLIN, 0};
    const int ready = poll(&in, 1, static_cast<int>((deadline - now) / 1'000'000 + 1));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    char buffer[256];
    const ssize_t n = ::read(context.tty_fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    answer.append(buffer, static_cast<size_t>(n));
    found = take_cursor_report(answer, row, column);
  }
  context.typed_ahead(answer.data(), answer.size());
  return found;
}

std::vector<std::unique_ptr<ScreenSource>> screen_sources() {
  std::vector<std::unique_ptr<ScreenSource>> sources;
  sources.push_back(std::make_unique<OwnPane>());
  sources.push_back(std::make_unique<ClientUnderPopup>());
  sources.push_back(std::make_unique<PaneUnderPopup>());
  sources.push_back(gnu_screen_source());
  sources.push_back(std::make_unique<LinuxConsole>());
  sources.push_back(std::make_unique<CursorReport>());
  return sources;
}

}  // namespace tty
