// The GNU screen source.
#include "platform/term/gnu_screen.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/term/run_program.h"
#include "platform/term/signals.h"
#include "platform/term/system_io.h"

namespace tty {

namespace {

// screen answers a command at once; one that takes longer is not coming.
constexpr int kScreenAnswerMs = 1000;
// Nor is an answer to the cursor question, which screen has answered once already: a busy
// machine may take longer than a terminal is given, and the tool would draw in place for it.
constexpr int kScreenCursorMs = 1000;
// screen writes the file as it handles the command, which may be a moment after its client ends.
constexpr int kHardcopyWaitMs = 500;
// How often the file is looked at meanwhile: the tool waits on every look.
constexpr useconds_t kHardcopyPollUs = 1000;
// Switches to the alternate screen tried once altscreen is on.
constexpr int kSwitchTries = 2;

size_t line_count(const std::string& text) {
  size_t lines = 0;
  for (const char c : text) lines += c == '\n' ? 1 : 0;
  return lines;
}

// The window's text, every one of its rows: the hardcopy is written whole, so a file with fewer
// rows is still being written.
bool read_window_text(int rows, std::string* text) {
  const char* base = std::getenv("TMPDIR");
  std::string folder =
      std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/tallix-screen-XXXXXX";
  if (mkdtemp(folder.data()) == nullptr) return false;
  const std::string path = folder + "/hardcopy";
  std::string ignored;
  bool read = run_program(hardcopy_command(std::getenv("STY"), std::getenv("WINDOW"), path),
                          kScreenAnswerMs, &ignored);
  const uint64_t deadline = monotonic_ns() + kHardcopyWaitMs * 1'000'000ull;
  while (read) {
    text->clear();
    if (read_whole_file(path.c_str(), text) && line_count(*text) >= static_cast<size_t>(rows))
      break;
    if (monotonic_ns() >= deadline) read = false;
    usleep(kHardcopyPollUs);
  }
  unlink(path.c_str());
  rmdir(folder.c_str());
  return read;
}

// The window's text now, after every byte written to it before has been taken (screen answers
// the cursor report in turn with the window's output; its commands come on another channel).
bool read_window_now(const SourceContext& context, std::string* text) {
  winsize size{};
  int row = 0, column = 0;
  return ioctl(context.tty_fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 &&
         report_cursor(context, &row, &column, kScreenCursorMs) &&
         read_window_text(size.ws_row, text);
}

// Whether the window shows no text now: false where it cannot be read.
bool window_blank_now(const SourceContext& context, bool* blank) {
  std::string text;
  if (!read_window_now(context, &text)) return false;
  *blank = hardcopy_blank(text);
  return true;
}

std::vector<std::string> altscreen_command(const char* value) {
  return screen_command(std::getenv("STY"), std::getenv("WINDOW"), {"altscreen", value});
}

bool set_altscreen(const char* value) {
  std::string ignored;
  return run_program(altscreen_command(value), kScreenAnswerMs, &ignored);
}

class GnuScreen : public ScreenSource {
 public:
  bool usable(const SourceContext&) const override { return inside_gnu_screen(); }
  bool read(const SourceContext& context, SeedScreen* seed) override {
    winsize size{};
    if (ioctl(context.tty_fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
      return false;
    }
    std::string text;
    int row = 0, column = 0;
    if (!read_window_text(size.ws_row, &text) || !report_cursor(context, &row, &column)) {
      return false;
    }
    seed_from_capture(capture_of_hardcopy(text, size.ws_row), size.ws_col, size.ws_row, column, row,
                      context.mono, seed);
    return true;
  }
  // Entered, the alternate screen shows blank where screen keeps one. A window that kept its
  // text has altscreen off: it is turned on, and the screen entered again. A window that was
  // blank already tells nothing: the tool draws in place there, and no setting changes.
  bool open_alternate(const SourceContext& context, const std::string& enter,
                      const std::string& leave, bool shows_text) override {
    context.send(enter);
    bool blank = false;
    if (!window_blank_now(context, &blank)) return give_up(context, leave);
    if (blank) return shows_text || give_up(context, leave);
    // Armed first: a signal from here on puts the setting back.
    set_leave_program(altscreen_command("off"));
    turned_on_ = set_altscreen("on");
    if (!turned_on_) {
      set_leave_program({});
      return false;
    }
    // screen may take the switch before the setting (they come on channels of their own); a
    // hardcopy comes after the setting, so a second switch is taken with it on.
    for (int tries = 0; tries < kSwitchTries; ++tries) {
      context.send(enter);
      if (window_blank_now(context, &blank) && blank) return true;
    }
    // A window that is on the alternate screen already (a program's full screen that runs
    // tallix) shows the same, and had altscreen on: the setting stays on, the window where it is.
    set_leave_program({});
    turned_on_ = false;
    return false;
  }
  // The window has left the alternate screen (screen has taken the leave bytes once it answers
  // the cursor report) before the setting goes back: turned off first, it would keep the window
  // on the alternate screen.
  void close_alternate(const SourceContext& context) override {
    if (!turned_on_) return;
    int row = 0, column = 0;
    report_cursor(context, &row, &column, kScreenCursorMs);
    set_altscreen("off");
    set_leave_program({});
    turned_on_ = false;
  }

 private:
  static bool give_up(const SourceContext& context, const std::string& leave) {
    context.send(leave);
    return false;
  }
  bool turned_on_ = false;  // altscreen was off and is on for the tool
};

}  // namespace

bool inside_gnu_screen() {
  const char* session = std::getenv("STY");
  return session != nullptr && *session != '\0';
}

std::vector<std::string> screen_command(const char* session, const char* window,
                                        const std::vector<std::string>& command) {
  std::vector<std::string> args = {"screen", "-S", session != nullptr ? session : ""};
  if (window != nullptr && *window != '\0') {
    args.push_back("-p");
    args.push_back(window);
  }
  args.push_back("-X");
  args.insert(args.end(), command.begin(), command.end());
  return args;
}

std::vector<std::string> hardcopy_command(const char* session, const char* window,
                                          const std::string& path) {
  return screen_command(session, window, {"hardcopy", path});
}

bool hardcopy_blank(const std::string& text) {
  for (const char c : text) {
    if (c != ' ' && c != '\n') return false;
  }
  return true;
}

std::string capture_of_hardcopy(const std::string& text, int height) {
  std::string capture;
  int rows = 0;
  for (size_t start = 0; start < text.size() && rows < height; ++rows) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    // No byte of it is taken for a sequence: the hardcopy is text alone.
    for (size_t i = start; i < end; ++i) {
      const unsigned char c = static_cast<unsigned char>(text[i]);
      capture += c < 0x20 || c == 0x7F ? ' ' : text[i];
    }
    capture += '\n';
    start = end + 1;
  }
  for (; rows < height; ++rows) capture += '\n';
  return capture;
}

std::unique_ptr<ScreenSource> gnu_screen_source() {
  return std::make_unique<GnuScreen>();
}

}  // namespace tty
