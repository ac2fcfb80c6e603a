// Reading the real screen: tmux is asked with a fixed argument list (fork and exec, no shell),
// the Linux console through its /dev/vcsa device.
#include <fcntl.h>
#include <linux/vt.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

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

bool read_linux_console(int tty_fd, SeedScreen* seed) {
  const char* name = ttyname(tty_fd);
  unsigned number = 0;
  char rest = 0;
  if (!name || std::sscanf(name, "/dev/tty%u%c", &number, &rest) != 1 || number == 0) return false;
  char path[32];
  std::snprintf(path, sizeof path, "/dev/vcsa%u", number);
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::vector<uint8_t> data(4 + 256 * 256 * 2);
  size_t length = 0;
  while (length < data.size()) {
    const ssize_t n = read(fd, data.data() + length, data.size() - length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    length += static_cast<size_t>(n);
  }
  close(fd);
  unsigned short mask = 0;
  if (ioctl(tty_fd, VT_GETHIFONTMASK, &mask) != 0) mask = 0;
  return parse_vcsa(data.data(), length, mask, seed);
}

}  // namespace tty
