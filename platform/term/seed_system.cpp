// Reading the real screen: tmux is asked with a fixed argument list (fork and exec, no shell),
// the Linux console through its /dev/vcsa device.
#include <fcntl.h>
#include <linux/kd.h>
#include <linux/vt.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/term/cp437.h"
#include "platform/term/screen_seed.h"
#include "platform/term/tmux_popup.h"

namespace tty {

namespace {

// tmux answers in milliseconds; a server that hangs must not hang tallix's start.
constexpr int kCommandTimeoutMs = 2000;

long long now_ms() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Runs a program with its standard output into *output; true when it ended with status 0.
bool run_program(const std::vector<std::string>& args, std::string* output) {
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) return false;
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child < 0) {
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    return false;
  }
  if (child == 0) {
    dup2(pipe_fds[1], STDOUT_FILENO);
    const int null_fd = open("/dev/null", O_RDWR);
    if (null_fd >= 0) {
      dup2(null_fd, STDIN_FILENO);
      dup2(null_fd, STDERR_FILENO);
    }
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(pipe_fds[1]);
  const long long deadline = now_ms() + kCommandTimeoutMs;
  bool timed_out = false;
  char buffer[4096];
  for (;;) {
    const long long left = deadline - now_ms();
    if (left <= 0) {
      timed_out = true;
      break;
    }
    pollfd fd{pipe_fds[0], POLLIN, 0};
    const int ready = poll(&fd, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) {
      timed_out = ready == 0;
      break;
    }
    const ssize_t n = read(pipe_fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    output->append(buffer, static_cast<size_t>(n));
  }
  close(pipe_fds[0]);
  if (timed_out) kill(child, SIGKILL);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return !timed_out && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

bool run_tmux(const std::vector<std::string>& args, std::string* output) {
  std::vector<std::string> command{"tmux"};
  command.insert(command.end(), args.begin(), args.end());
  return run_program(command, output);
}

bool read_tmux_pane(const char* pane, bool mono, SeedScreen* seed, std::string* why) {
  std::string info_text;
  PaneInfo info;
  // -u: the client passes the cells' UTF-8 through whatever the locale says.
  if (!run_program({"tmux", "-u", "display-message", "-p", "-t", pane,
                    "#{pane_width} #{pane_height} #{cursor_x} #{cursor_y}"},
                   &info_text) ||
      !parse_pane_info(info_text, &info)) {
    if (why) *why = "tmux did not tell the pane's size";
    return false;
  }
  std::string capture;
  if (!run_program({"tmux", "-u", "capture-pane", "-p", "-e", "-N", "-t", pane}, &capture)) {
    if (why) *why = "tmux did not give the pane's contents";
    return false;
  }
  const int top = seed_top_row(info.cursor_y);
  parse_pane_capture(capture, top, mono, seed);
  parse_pane_cells(capture, info.width, info.height, &seed->whole);
  seed->top_row = top;
  seed->cursor_row = info.cursor_y - top;
  seed->cursor_column = info.cursor_x < pc::kTextColumns ? info.cursor_x : pc::kTextColumns - 1;
  return true;
}

namespace {

// The /dev/vcsaN of the virtual console tty_fd is, or "" when it is none.
std::string vcsa_path(int tty_fd) {
  const char* name = ttyname(tty_fd);
  unsigned number = 0;
  char rest = 0;
  if (!name || std::sscanf(name, "/dev/tty%u%c", &number, &rest) != 1 || number == 0) return {};
  return "/dev/vcsa" + std::to_string(number);
}

// The console font's Unicode map: which font position shows each character. Positions beyond
// the glyphs the console shows (256, or 512 with the ninth bit of hi_font_mask) are left out.
bool font_map(int tty_fd, uint16_t hi_font_mask, std::vector<unipair>* map) {
  std::vector<unipair> pairs(0xFFFF);  // the count is 16 bits wide
  unimapdesc desc{static_cast<unsigned short>(pairs.size()), pairs.data()};
  if (ioctl(tty_fd, GIO_UNIMAP, &desc) != 0) return false;
  const int glyph_count = hi_font_mask ? kFontPositions : kFontPositions / 2;
  for (int i = 0; i < desc.entry_ct && i < static_cast<int>(pairs.size()); ++i) {
    if (pairs[i].fontpos < glyph_count) map->push_back(pairs[i]);
  }
  return true;
}

// Which code page 437 byte each font position shows (the font need not be in the PC's order).
std::vector<int> font_to_cp437(const std::vector<unipair>& map) {
  std::vector<int> table(kFontPositions, -1);
  for (const unipair& pair : map) {
    const int byte = cp437_from_unicode(pair.unicode);
    if (byte >= 0 && table[pair.fontpos] < 0) table[pair.fontpos] = byte;
  }
  return table;
}

// The console leaves out a character its font has no glyph for (the rest of the row then stands
// one column off): each such byte of *glyphs becomes the font's U+FFFD, or '?'.
void stand_in_for_missing(const std::vector<unipair>& map, std::array<char32_t, 256>* glyphs) {
  std::vector<char32_t> shown;
  for (const unipair& pair : map) shown.push_back(pair.unicode);
  std::sort(shown.begin(), shown.end());
  auto has = [&](char32_t c) { return std::binary_search(shown.begin(), shown.end(), c); };
  const char32_t stand_in = has(U'\uFFFD') ? U'\uFFFD' : U'?';
  for (char32_t& glyph : *glyphs) {
    if (glyph >= 0x80 && !has(glyph)) glyph = stand_in;
  }
}

}  // namespace

bool read_console_cells(int tty_fd, std::vector<uint8_t>* bytes) {
  const std::string path = vcsa_path(tty_fd);
  if (path.empty()) return false;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bytes->assign(4 + 256 * 256 * 2, 0);
  size_t length = 0;
  while (length < bytes->size()) {
    const ssize_t n = read(fd, bytes->data() + length, bytes->size() - length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    length += static_cast<size_t>(n);
  }
  close(fd);
  bytes->resize(length);
  return length > 4;
}

bool write_console_cells(int tty_fd, const std::vector<uint8_t>& bytes) {
  const std::string path = vcsa_path(tty_fd);
  if (path.empty() || bytes.empty()) return false;
  const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n =
        pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  close(fd);
  return done == bytes.size();
}

bool read_linux_console(int tty_fd, SeedScreen* seed, std::array<char32_t, 256>* glyphs) {
  std::vector<uint8_t> data;
  if (!read_console_cells(tty_fd, &data)) return false;
  unsigned short mask = 0;
  if (ioctl(tty_fd, VT_GETHIFONTMASK, &mask) != 0) mask = 0;
  std::vector<unipair> map;
  const bool mapped = font_map(tty_fd, mask, &map);
  const std::vector<int> positions = mapped ? font_to_cp437(map) : std::vector<int>();
  if (!parse_vcsa(data.data(), data.size(), mask, mapped ? &positions : nullptr, seed)) {
    return false;
  }
  if (!map.empty()) stand_in_for_missing(map, glyphs);
  return true;
}

}  // namespace tty
