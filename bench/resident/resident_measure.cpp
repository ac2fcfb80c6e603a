// Measures tallix --resident against the same command run straight on the same terminal: a
// pseudo-terminal whose master this program reads as fast as it can, standing for a terminal
// that costs nothing (so all of tallix's cost shows). Figures: cat of a 100 MB text file, the
// round trip of a key typed to cat (the tty echoes it), and tallix's CPU time while idle.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr size_t kFileBytes = 100u << 20;
constexpr int kKeys = 500;
constexpr int kIdleSeconds = 3;

double now_ms() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

struct Running {
  pid_t pid = -1;
  int master = -1;
};

// The command on a new 80x25 terminal; TERM is xterm-256color, TMUX unset.
Running start(const std::vector<std::string>& args) {
  Running run;
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  run.pid = forkpty(&run.master, nullptr, nullptr, &size);
  if (run.pid == 0) {
    setenv("TERM", "xterm-256color", 1);
    unsetenv("TMUX");
    unsetenv("TMUX_PANE");
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  return run;
}

std::vector<std::string> resident(std::vector<std::string> command) {
  command.insert(command.begin(), {TALLIX_EXE, "--resident", "--"});
  return command;
}

// Reads until the terminal's other side is closed; answers tallix's cursor question.
size_t read_to_end(int master) {
  size_t total = 0;
  static char buffer[1 << 16];
  for (;;) {
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return total;
    if (total == 0 &&
        std::string(buffer, static_cast<size_t>(n)).find("\x1b[6n") != std::string::npos) {
      [[maybe_unused]] const ssize_t w = write(master, "\x1b[1;1R", 6);
    }
    total += static_cast<size_t>(n);
  }
}

void finish(const Running& run) {
  close(run.master);
  int status = 0;
  waitpid(run.pid, &status, 0);
}

double cat_ms(const std::string& file, bool through_tallix, size_t* bytes) {
  std::vector<std::string> command{"/bin/cat", file};
  const double begin = now_ms();
  const Running run = start(through_tallix ? resident(command) : command);
  *bytes = read_to_end(run.master);
  const double took = now_ms() - begin;
  finish(run);
  return took;
}

// Waits for `want` in what the terminal shows next; false after two seconds.
bool wait_for(int master, const std::string& want, std::string* seen) {
  const double deadline = now_ms() + 2000;
  while (seen->find(want) == std::string::npos) {
    const double left = deadline - now_ms();
    if (left <= 0) return false;
    pollfd fd{master, POLLIN, 0};
    if (poll(&fd, 1, static_cast<int>(left) + 1) <= 0) continue;
    char buffer[4096];
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) return false;
    seen->append(buffer, static_cast<size_t>(n));
    if (seen->find("\x1b[6n") != std::string::npos) {
      [[maybe_unused]] const ssize_t w = write(master, "\x1b[1;1R", 6);
      seen->erase(seen->find("\x1b[6n"), 4);
    }
  }
  return true;
}

// The median time from a key written to the terminal to its echo, in microseconds.
double key_round_trip_us(bool through_tallix) {
  const std::vector<std::string> command{"/bin/cat"};
  const Running run = start(through_tallix ? resident(command) : command);
  std::string seen;
  wait_for(run.master, "", &seen);
  // cat is up once a first key comes back.
  [[maybe_unused]] ssize_t w = write(run.master, "s", 1);
  wait_for(run.master, "s", &seen);
  std::vector<double> times;
  for (int i = 0; i < kKeys; ++i) {
    const char key = static_cast<char>('a' + i % 26);
    seen.clear();
    const double begin = now_ms();
    w = write(run.master, &key, 1);
    if (!wait_for(run.master, std::string(1, key), &seen)) break;
    times.push_back((now_ms() - begin) * 1000);
  }
  kill(run.pid, SIGTERM);
  finish(run);
  if (times.empty()) return -1;
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// tallix's CPU time (user and system, in clock ticks' milliseconds) over kIdleSeconds of nothing.
double idle_cpu_ms() {
  const Running run = start(resident({"/bin/sleep", "30"}));
  std::string seen;
  wait_for(run.master, "never", &seen);  // two seconds to settle, answering the cursor question
  auto cpu_ticks = [&]() {
    std::ifstream stat("/proc/" + std::to_string(run.pid) + "/stat");
    std::string field;
    long long ticks = 0;
    for (int i = 1; i <= 15 && stat >> field; ++i) {
      if (i == 14 || i == 15) ticks += std::atoll(field.c_str());
    }
    return ticks;
  };
  const long long before = cpu_ticks();
  sleep(kIdleSeconds);
  const long long after = cpu_ticks();
  kill(run.pid, SIGTERM);
  finish(run);
  return static_cast<double>(after - before) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The same cat in a real terminal, a private tmux server's 80x25 pane (tmux draws every byte,
// as a terminal emulator does): bash's `time -p` of each, -1 when tmux is not there.
bool read_seconds(const std::string& path, double* seconds) {
  std::ifstream file(path);
  std::string word;
  while (file >> word) {
    if (word == "real" && file >> *seconds) return true;
  }
  return false;
}

void cat_in_tmux(const std::string& file, double* straight_ms, double* through_ms) {
  *straight_ms = *through_ms = -1;
  char folder[] = "/tmp/resident-bench-tmux-XXXXXX";
  if (mkdtemp(folder) == nullptr) return;
  const std::string dir = folder, socket = "resident-bench-" + std::to_string(getpid());
  const std::string script = "{ time -p cat " + file + "; } 2> " + dir + "/straight; " +
                             TALLIX_EXE + " --resident -- bash -c '{ time -p cat " + file +
                             "; } 2> " + dir + "/through'; touch " + dir + "/done";
  const std::string start = "tmux -L " + socket +
                            " -f /dev/null new-session -d -x 80 -y 25 \"env -u TMUX -u TMUX_PANE "
                            "TERM=tmux-256color bash -c \\\"" +
                            script + "\\\"\" 2>/dev/null";
  if (std::system(start.c_str()) == 0) {
    const std::string done = dir + "/done";
    for (int i = 0; i < 600 && access(done.c_str(), F_OK) != 0; ++i) usleep(500000);
    double seconds = 0;
    if (read_seconds(dir + "/straight", &seconds)) *straight_ms = seconds * 1000;
    if (read_seconds(dir + "/through", &seconds)) *through_ms = seconds * 1000;
  }
  [[maybe_unused]] const int stopped =
      std::system(("tmux -L " + socket + " kill-server 2>/dev/null").c_str());
  [[maybe_unused]] const int removed = std::system(("rm -rf " + dir).c_str());
}

std::string make_file() {
  const char* base = std::getenv("TMPDIR");
  std::string path = std::string(base && *base ? base : "/tmp") + "/resident-bench-XXXXXX";
  const int fd = mkstemp(path.data());
  std::string text;
  for (int line = 0; text.size() < (1u << 20); ++line) {
    text += "\x1b[3" + std::to_string(line % 8) + "mline " + std::to_string(line) +
            "\x1b[0m the quick brown fox jumps over the lazy dog 0123456789\n";
  }
  for (size_t written = 0; written < kFileBytes; written += text.size()) {
    [[maybe_unused]] const ssize_t n = write(fd, text.data(), text.size());
  }
  close(fd);
  return path;
}

}  // namespace

int main() {
  signal(SIGPIPE, SIG_IGN);
  const std::string file = make_file();
  size_t straight_bytes = 0, through_bytes = 0;
  const double straight = cat_ms(file, false, &straight_bytes);
  const double through = cat_ms(file, true, &through_bytes);
  double tmux_straight = 0, tmux_through = 0;
  cat_in_tmux(file, &tmux_straight, &tmux_through);
  unlink(file.c_str());
  std::printf("tallix --resident, on a terminal that reads as fast as it can:\n");
  std::printf(
      "  cat of a 100 MB file: straight %8.0f ms (%zu bytes), through tallix %8.0f ms "
      "(%zu bytes): %.2fx\n",
      straight, straight_bytes, through, through_bytes, through / straight);
  if (tmux_straight > 0 && tmux_through > 0) {
    std::printf("  the same in a tmux pane:  straight %8.0f ms, through tallix %8.0f ms: %.2fx\n",
                tmux_straight, tmux_through, tmux_through / tmux_straight);
  } else {
    std::printf("  the same in a tmux pane: not measured (no tmux)\n");
  }
  const double key_straight = key_round_trip_us(false);
  const double key_through = key_round_trip_us(true);
  std::printf(
      "  key to an echoing cat and back (median of %d): straight %6.1f us, through tallix "
      "%6.1f us: +%.1f us\n",
      kKeys, key_straight, key_through, key_through - key_straight);
  std::printf("  CPU of tallix over %d idle seconds: %.0f ms\n", kIdleSeconds, idle_cpu_ms());
  return 0;
}
