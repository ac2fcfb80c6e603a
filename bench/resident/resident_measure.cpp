// Measures tallix --resident against the same command run straight on the same terminal: a
// pseudo-terminal whose master this program reads as fast as it can, standing for a terminal
// that costs nothing (so all of tallix's cost shows), and a tmux pane that a client shows.
// Figures, each in interleaved pairs compared by their medians: cat of a 100 MB text file, the
// round trip of a key typed to cat (the tty echoes it); and tallix's CPU time while idle. The
// tmux server and the scratch files go on every way out.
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

#include "bench/leave_nothing.h"

namespace {

constexpr size_t kFileBytes = 100u << 20;
constexpr int kRounds = 5;      // pairs of the fast figures
constexpr int kTmuxRounds = 3;  // pairs in the tmux pane, where tmux draws every byte
constexpr int kKeys = 200;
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

// The same cat in a real terminal: a private tmux server's 80x25 pane with a client attached, on a
// pseudo-terminal that this program reads as fast as it can, so that tmux draws every byte for
// the client as it does for a user (a detached session parses but draws for no one). The pane
// runs the pairs itself, one cat straight and one through tallix, round after round; bash's
// `time -p` of each.
std::vector<double> real_seconds(const std::string& path) {
  std::vector<double> seconds;
  std::ifstream file(path);
  std::string word;
  double value = 0;
  while (file >> word) {
    if (word == "real" && file >> value) seconds.push_back(value * 1000);
  }
  return seconds;
}

std::string single_quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The pane's script: it waits for the word on the FIFO "go", which comes once the client is there.
void write_pane_script(const std::string& dir, const std::string& file, int rounds) {
  const std::string cat = "{ time -p cat " + single_quoted(file) + "; }";
  std::ofstream script(dir + "/run.sh");
  script << "read -r _ < go\n"
         << "for ((i = 0; i < " << rounds << "; i++)); do\n"
         << "  " << cat << " 2>> straight\n"
         << "  " << single_quoted(TALLIX_EXE) << " --resident -- bash -c "
         << single_quoted(cat + " 2>> through") << "\n"
         << "done\n"
         << "touch done\n";
}

// Reads what the client is sent, and throws it away, until the file exists or the time is up.
bool drain_until(int master, const std::string& file, double deadline_ms) {
  static char buffer[1 << 16];
  while (access(file.c_str(), F_OK) != 0) {
    if (now_ms() > deadline_ms) return false;
    pollfd fd{master, POLLIN, 0};
    if (poll(&fd, 1, 100) > 0 && read(master, buffer, sizeof buffer) <= 0) return false;
  }
  return true;
}

// Opens the FIFO for writing once its reader is there, reading the client meanwhile.
bool say_go(int master, const std::string& fifo) {
  const double deadline = now_ms() + 10000;
  static char buffer[1 << 16];
  for (;;) {
    const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
      const bool said = write(fd, "go\n", 3) == 3;
      close(fd);
      return said;
    }
    if (errno != ENXIO || now_ms() > deadline) return false;
    pollfd out{master, POLLIN, 0};
    if (poll(&out, 1, 20) > 0 && read(master, buffer, sizeof buffer) <= 0) return false;
  }
}

void cat_in_tmux(const std::string& file, int rounds, std::vector<double>* straight,
                 std::vector<double>* through) {
  const char* base = std::getenv("TMPDIR");
  std::string dir = std::string(base && *base ? base : "/tmp") + "/resident-bench-tmux-XXXXXX";
  if (mkdtemp(dir.data()) == nullptr) return;
  leave_nothing::remove_at_end(dir);
  for (const char* name : {"run.sh", "go", "straight", "through", "done"})
    leave_nothing::remove_at_end(dir + "/" + name);
  write_pane_script(dir, file, rounds);
  const std::string socket = "resident-bench-" + std::to_string(getpid());
  const std::string launch =
      "cd " + single_quoted(dir) + " && mkfifo go && tmux -L " + socket +
      " -f /dev/null new-session -d -s bench -x 80 -y 25 " +
      single_quoted("env -u TMUX -u TMUX_PANE TERM=tmux-256color bash run.sh") + " 2>/dev/null";
  if (std::system(launch.c_str()) != 0 || !leave_nothing::keep_tmux(socket)) {
    leave_nothing::clean_up();
    return;
  }
  const Running client = start({"/usr/bin/env", "tmux", "-L", socket, "attach", "-t", "bench"});
  if (say_go(client.master, dir + "/go") &&
      drain_until(client.master, dir + "/done", now_ms() + 600000)) {
    *straight = real_seconds(dir + "/straight");
    *through = real_seconds(dir + "/through");
  }
  kill(client.pid, SIGTERM);
  finish(client);
  leave_nothing::clean_up();
}

std::string make_file() {
  const char* base = std::getenv("TMPDIR");
  std::string path = std::string(base && *base ? base : "/tmp") + "/resident-bench-XXXXXX";
  const int fd = mkstemp(path.data());
  leave_nothing::remove_at_end(path);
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

double median(std::vector<double> values) {
  if (values.empty()) return -1;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main() {
  signal(SIGPIPE, SIG_IGN);
  const std::string file = make_file();
  // Each figure in pairs, straight then through tallix, round after round, so that a passing
  // load falls on both alike; the medians are compared.
  std::vector<double> straight, through;
  size_t straight_bytes = 0, through_bytes = 0;
  for (int round = 0; round < kRounds; ++round) {
    straight.push_back(cat_ms(file, false, &straight_bytes));
    through.push_back(cat_ms(file, true, &through_bytes));
  }
  std::vector<double> tmux_straight, tmux_through;
  cat_in_tmux(file, kTmuxRounds, &tmux_straight, &tmux_through);
  leave_nothing::clean_up();  // the file too
  std::printf(
      "tallix --resident, on a terminal that reads as fast as it can (medians of %d pairs):\n",
      kRounds);
  std::printf(
      "  cat of a 100 MB file: straight %8.0f ms (%zu bytes), through tallix %8.0f ms "
      "(%zu bytes): %.2fx\n",
      median(straight), straight_bytes, median(through), through_bytes,
      median(through) / median(straight));
  if (!tmux_straight.empty() && tmux_straight.size() == tmux_through.size()) {
    std::printf(
        "  the same in a tmux pane with a client attached (medians of %zu pairs): straight "
        "%8.0f ms, through tallix %8.0f ms: %.2fx\n",
        tmux_straight.size(), median(tmux_straight), median(tmux_through),
        median(tmux_through) / median(tmux_straight));
  } else {
    std::printf("  the same in a tmux pane: not measured (no tmux, or it did not finish)\n");
  }
  std::vector<double> key_straight, key_through;
  for (int round = 0; round < kRounds; ++round) {
    key_straight.push_back(key_round_trip_us(false));
    key_through.push_back(key_round_trip_us(true));
  }
  std::printf(
      "  key to an echoing cat and back (medians of %d keys, %d pairs): straight %6.1f us, "
      "through tallix %6.1f us: +%.1f us\n",
      kKeys, kRounds, median(key_straight), median(key_through),
      median(key_through) - median(key_straight));
  std::printf("  CPU of tallix over %d idle seconds: %.0f ms\n", kIdleSeconds, idle_cpu_ms());
  return 0;
}
