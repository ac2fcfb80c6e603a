// Measures the terminal front end. In process: the bytes the renderer sends for whole pages and
// for a one-cell change. Through a pseudo-terminal: how long tallix takes to print its prompt,
// how much CPU it uses while it waits five seconds for a key, and the bytes of its first drawing,
// in 80x25 and, seeded from a tmux pane of coloured text, in 80x25 and 120x40 (where the cells
// around the page are drawn too).
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "bench/leave_nothing.h"
#include "platform/pc/text_page.h"
#include "platform/term/renderer.h"
#include "platform/term/system_io.h"

namespace {

using Page = pc::TextPage;

double now_ms() {
  return static_cast<double>(tty::monotonic_ns()) / 1e6;
}

// A screen like a text program's: rows of words, a coloured status line, a framed box.
Page typical_page() {
  Page page = pc::filled_text_page(' ', 0x07);
  const char* text = "The quick brown fox jumps over the lazy dog; 0123456789 ";
  for (int row = 1; row < 24; ++row) {
    for (int column = 0; column < 70; ++column) {
      page[(row * 80 + column) * 2] = static_cast<uint8_t>(text[(row * 7 + column) % 56]);
    }
  }
  for (int column = 0; column < 80; ++column) page[column * 2 + 1] = 0x70;
  for (int row = 5; row < 20; ++row) {
    for (int column = 40; column < 70; ++column) {
      page[(row * 80 + column) * 2] =
          (row == 5 || row == 19 || column == 40 || column == 69) ? 0xB1 : ' ';
      page[(row * 80 + column) * 2 + 1] = 0x1F;
    }
  }
  return page;
}

Page random_page(unsigned seed) {
  std::mt19937 random(seed);
  Page page;
  for (uint8_t& byte : page) byte = static_cast<uint8_t>(random());
  return page;
}

void measure_renderer() {
  const pc::CursorState hidden{0, 0, false};
  const struct {
    const char* name;
    Page page;
  } pages[] = {
      {"blank page (07h)", pc::filled_text_page(' ', 0x07)},
      {"text page with status line and box", typical_page()},
      {"random characters and attributes", random_page(1)},
  };
  std::printf("renderer, xterm-256color sequences:\n");
  for (const auto& p : pages) {
    tty::Renderer renderer(tty::ansi_caps(tty::Display::colour16));
    const size_t full = renderer.render(p.page.data(), hidden).size();
    Page changed = p.page;
    changed[(12 * 80 + 40) * 2] ^= 0x01;
    const size_t one = renderer.render(changed.data(), hidden).size();
    std::printf("  %-40s full page %6zu bytes, one changed cell %3zu bytes\n", p.name, full, one);
  }
}

// CPU time of a process in nanoseconds (scheduler statistics).
long long cpu_ns(pid_t pid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/schedstat", static_cast<int>(pid));
  FILE* file = std::fopen(path, "r");
  long long ns = -1;
  if (file) {
    if (std::fscanf(file, "%lld", &ns) != 1) ns = -1;
    std::fclose(file);
  }
  return ns;
}

// Reads what tallix writes, answering its cursor question, until `wanted` appears (or, with an
// empty `wanted`, until it has been quiet for quiet_ms).
bool read_until(int fd, const std::string& wanted, int quiet_ms, double deadline_ms,
                std::string* seen) {
  char buffer[8192];
  while (now_ms() < deadline_ms) {
    pollfd p{fd, POLLIN, 0};
    const int ready = poll(&p, 1, wanted.empty() ? quiet_ms : 50);
    if (ready == 0 && wanted.empty()) return true;
    if (ready <= 0) continue;
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return false;
    const size_t before = seen->size();
    seen->append(buffer, static_cast<size_t>(n));
    if (seen->find("\x1b[6n", before > 3 ? before - 3 : 0) != std::string::npos) {
      [[maybe_unused]] const ssize_t w = write(fd, "\x1b[1;1R", 6);
    }
    if (!wanted.empty() && seen->find(wanted) != std::string::npos) return true;
  }
  return false;
}

// A private tmux server with one pane of the size, full of coloured text, for tallix to read back
// as the screen it pops up over; "" when tmux is not there.
std::string start_pane(const std::string& socket, int width, int height) {
  // Single quotes for the shell that starts tmux; the pane's own shell expands the rest.
  // Every row but the last, words of ten columns in 256 colours across the pane's width.
  const std::string fill = "for i in $(seq 1 " + std::to_string(height - 1) +
                           "); do for j in $(seq 1 " + std::to_string(width / 10) +
                           "); do printf \"\\033[38;5;%d;48;5;%dm%-10s\\033[0m\" "
                           "$(((i * 7 + j) % 256)) $(((i + j * 5) % 256)) r${i}p$j; done; echo; "
                           "done; exec sleep 600";
  const std::string start = "tmux -L " + socket + " -f /dev/null new-session -d -x " +
                            std::to_string(width) + " -y " + std::to_string(height) + " '" + fill +
                            "' 2>/dev/null";
  if (std::system(start.c_str()) != 0) return {};
  leave_nothing::keep_tmux(socket);  // gone at the end, at exit and on a signal, socket and all
  usleep(300000);
  // What tmux itself writes for the pane's cells, to set the first drawing against.
  const std::string capture =
      "tmux -L " + socket + " capture-pane -p -e -N -t %0 | wc -c | tr -d '\\n'";
  FILE* counted = popen(capture.c_str(), "r");
  char bytes[64] = {};
  if (counted && std::fgets(bytes, sizeof bytes, counted)) {
    std::printf("the %dx%d pane's capture-pane -e: %s bytes\n", width, height, bytes);
  }
  if (counted) pclose(counted);
  const std::string ask = "tmux -L " + socket + " display-message -p '#{socket_path},#{pid},0'";
  FILE* answer = popen(ask.c_str(), "r");
  char line[512] = {};
  if (!answer || !std::fgets(line, sizeof line, answer)) return {};
  pclose(answer);
  std::string tmux = line;
  if (!tmux.empty() && tmux.back() == '\n') tmux.pop_back();
  return tmux;
}

void measure_program(int width, int height, bool in_pane) {
  // A server of its own for each size: the last one's may still be ending.
  const std::string socket = "term-measure-" + std::to_string(getpid()) + "-" +
                             std::to_string(width) + "x" + std::to_string(height);
  const std::string tmux = in_pane ? start_pane(socket, width, height) : std::string();
  if (in_pane && tmux.empty()) {
    std::printf("tallix in a %dx%d tmux pane: tmux did not start\n", width, height);
    return;
  }
  winsize size{};
  size.ws_col = static_cast<unsigned short>(width);
  size.ws_row = static_cast<unsigned short>(height);
  int master = -1;
  const double started = now_ms();
  const pid_t child = forkpty(&master, nullptr, nullptr, &size);
  if (child < 0) {
    std::perror("forkpty");
    return;
  }
  if (child == 0) {
    setenv("TERM", in_pane ? "tmux-256color" : "xterm-256color", 1);
    if (in_pane) {
      setenv("TMUX", tmux.c_str(), 1);
      setenv("TMUX_PANE", "%0", 1);
    } else {
      unsetenv("TMUX");
      unsetenv("TMUX_PANE");
    }
    execl(TALLIX_EXE, "tallix", static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string seen;
  const bool prompt = read_until(master, "esc:", 0, started + 5000, &seen);
  if (!prompt) std::printf("tallix: no prompt within 5 s\n");
  const double prompt_ms = now_ms() - started;
  const size_t prompt_bytes = seen.size();
  const long long cpu_before = cpu_ns(child);
  std::string idle;
  if (prompt) read_until(master, "", 5000, now_ms() + 5000, &idle);
  const long long cpu_after = cpu_ns(child);
  std::string drawing;
  [[maybe_unused]] ssize_t w = write(master, "c", 1);
  read_until(master, "", 300, now_ms() + 3000, &drawing);
  std::string flash;
  w = write(master, "7", 1);
  read_until(master, "", 300, now_ms() + 3000, &flash);
  w = write(master, "\x1b", 1);
  std::string rest;
  read_until(master, "", 300, now_ms() + 3000, &rest);
  int status = 0;
  waitpid(child, &status, 0);
  close(master);
  if (in_pane) leave_nothing::stop_tmux(socket);
  std::printf("tallix in a %dx%d %s:\n", width, height,
              in_pane ? "pseudo-terminal seeded from a tmux pane of coloured text"
                      : "pseudo-terminal (xterm-256color, no tmux)");
  std::printf("  start-up to the prompt           %8.1f ms (%zu bytes sent)\n", prompt_ms,
              prompt_bytes);
  std::printf("  CPU while waiting 5 s for a key  %8.3f ms (%zu bytes sent)\n",
              (cpu_after - cpu_before) / 1e6, idle.size());
  std::printf("  first drawing (the calculator)   %8zu bytes\n", drawing.size());
  std::printf("  the key 7 (flash and display)    %8zu bytes\n", flash.size());
  std::printf("  leaving with Esc                 %8zu bytes, exit status %d\n", rest.size(),
              WIFEXITED(status) ? WEXITSTATUS(status) : -1);
}

}  // namespace

int main() {
  measure_renderer();
  // The page alone, then the page with the 120x40 and 200x60 panes' cells drawn around it.
  measure_program(80, 25, false);
  measure_program(80, 25, true);
  measure_program(120, 40, true);
  measure_program(200, 60, true);
  return 0;
}
