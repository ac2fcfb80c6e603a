// The DOS console: one key without echo, and an unbuffered standard error stream.
#include "platform/dos/dos_console.h"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/dos/dos_stream.h"

namespace {

// A signal that ends the program while a key is awaited must not leave the terminal raw: while
// the terminal is raw, the signals that end a program by default put its settings back first.
constexpr int ENDING_SIGNALS[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};
constexpr int ENDING_COUNT = sizeof ENDING_SIGNALS / sizeof ENDING_SIGNALS[0];

struct termios cooked_settings;
struct sigaction previous_actions[ENDING_COUNT];
bool replaced[ENDING_COUNT];

void restore_and_die(int sig) {
  tcsetattr(STDIN_FILENO, TCSANOW, &cooked_settings);
  raise(sig);  // the handler was reset on entry: once this returns, the default action follows
}

void guard_signals() {
  struct sigaction guard = {};
  guard.sa_handler = restore_and_die;
  guard.sa_flags = SA_RESETHAND;
  sigemptyset(&guard.sa_mask);
  for (int i = 0; i < ENDING_COUNT; ++i) {
    replaced[i] = false;
    if (sigaction(ENDING_SIGNALS[i], nullptr, &previous_actions[i]) != 0) continue;
    if (previous_actions[i].sa_handler != SIG_DFL) continue;  // the program handles it itself
    replaced[i] = sigaction(ENDING_SIGNALS[i], &guard, nullptr) == 0;
  }
}

void unguard_signals() {
  for (int i = 0; i < ENDING_COUNT; ++i) {
    if (replaced[i]) sigaction(ENDING_SIGNALS[i], &previous_actions[i], nullptr);
  }
}

int read_one_byte() {
  unsigned char byte = 0;
  return dos_read_fd(STDIN_FILENO, &byte, 1) == 1 ? byte : DOS_NO_KEY;
}

int read_raw_key() {
  struct termios raw = cooked_settings;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  raw.c_iflag &= static_cast<tcflag_t>(~ICRNL);  // Enter is the keyboard's 13, not a line feed
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  guard_signals();
  int key = DOS_NO_KEY;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0) {
    key = read_one_byte();
    tcsetattr(STDIN_FILENO, TCSANOW, &cooked_settings);
  } else {
    key = read_one_byte();
  }
  unguard_signals();
  return key;
}

}  // namespace

int dos_getch() {
  dos_flush_stdout_stream();  // the question must be on the screen before the answer is awaited
  fflush(stdout);
  if (isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &cooked_settings) == 0) {
    return read_raw_key();
  }
  return read_one_byte();
}

// A standard stream that the program was started without (`<&-`) would be the first file it
// opens: the keys would come from an input file, the counter would go into the pages. Each is
// held by the null device, read-only, so that it still reads nothing and takes no write.
void dos_console_init() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    const int held = open("/dev/null", O_RDONLY);
    if (held >= 0 && held != fd) close(held);
  }
  setvbuf(stderr, nullptr, _IONBF, 0);
}

uint64_t dos_console_ms() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
}

bool dos_console_due(const dos_console_pace& pace, uint64_t now) {
  return !pace.started || now - pace.last_ms >= DOS_CONSOLE_PACE_MS;
}
