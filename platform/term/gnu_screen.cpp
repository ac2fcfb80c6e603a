// The GNU screen source.
#include "platform/term/gnu_screen.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/term/run_program.h"
#include "platform/term/system_io.h"

namespace tty {

namespace {

// screen answers a command at once; one that takes longer is not coming.
constexpr int kScreenAnswerMs = 1000;
// screen writes the file as it handles the command, which may be a moment after its client ends.
constexpr int kHardcopyWaitMs = 500;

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
    usleep(5000);
  }
  unlink(path.c_str());
  rmdir(folder.c_str());
  return read;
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
  bool alternate_screen_works() const override { return false; }
};

}  // namespace

bool inside_gnu_screen() {
  const char* session = std::getenv("STY");
  return session != nullptr && *session != '\0';
}

std::vector<std::string> hardcopy_command(const char* session, const char* window,
                                          const std::string& path) {
  std::vector<std::string> args = {"screen", "-S", session != nullptr ? session : ""};
  if (window != nullptr && *window != '\0') {
    args.push_back("-p");
    args.push_back(window);
  }
  args.insert(args.end(), {"-X", "hardcopy", path});
  return args;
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
