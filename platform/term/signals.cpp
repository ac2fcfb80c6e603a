// The signal handlers that give the terminal back.
#include "platform/term/signals.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/term/system_io.h"

namespace tty {

namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
// A fault of the program itself (or of a library under it): the terminal is given back before
// the program dies of it.
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL};

// Read by the handlers; changed only while the handled signals are blocked.
TerminalModes g_modes;
int g_wake_fd = -1;
std::string g_leave, g_enter;
bool g_installed = false;
// install_crash_handlers is in force under whatever install_signal_handlers puts over it: its
// modes and leave bytes come back when those are removed.
bool g_crash_only = false;
TerminalModes g_crash_modes;
std::string g_crash_leave;
volatile sig_atomic_t g_resized = 0, g_resumed = 0;
// The stop handler has taken the terminal over again; the SIGCONT that follows has nothing to do.
volatile sig_atomic_t g_taken_over = 0;

struct sigaction g_previous[NSIG];

// The program's scratch: a file, then the folder it is in, removed when a signal ends the
// program, since no destructor runs then; empty for none.
char g_scratch_file[PATH_MAX] = "";
char g_scratch_folder[PATH_MAX] = "";

void remove_scratch() {
  if (g_scratch_file[0] != '\0') unlink(g_scratch_file);
  if (g_scratch_folder[0] != '\0') rmdir(g_scratch_folder);
}

// A path that does not fit is kept as none: better left behind than half a name removed.
void keep_path(char (&to)[PATH_MAX], const char* path) {
  const size_t length = path != nullptr ? std::strlen(path) : 0;
  if (length >= sizeof to) {
    to[0] = '\0';
    return;
  }
  if (length > 0) std::memcpy(to, path, length);
  to[length] = '\0';
}

void wake() {
  const int saved_errno = errno;
  const char byte = 1;
  if (g_wake_fd >= 0) {
    [[maybe_unused]] const ssize_t n = write(g_wake_fd, &byte, 1);
  }
  errno = saved_errno;
}

void give_back() {
  write_fully(g_modes.out_fd, g_leave.data(), g_leave.size());
  tcsetattr(g_modes.in_fd, TCSANOW, &g_modes.found);
}

void take_over() {
  const termios modes = program_modes(g_modes.found);
  tcsetattr(g_modes.in_fd, TCSANOW, &modes);
  write_fully(g_modes.out_fd, g_enter.data(), g_enter.size());
}

void unblock(int signal_number) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal_number);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

void on_ending_signal(int signal_number) {
  give_back();
  remove_scratch();
  signal(signal_number, SIG_DFL);
  unblock(signal_number);
  raise(signal_number);
  _exit(128 + signal_number);  // only if the signal did not end the program
}

// The handler that was there before (the default, or a sanitizer's report) then deals with the
// signal: raised again now, and for a fault met again when the faulting instruction reruns.
void on_crash(int signal_number) {
  give_back();
  remove_scratch();
  sigaction(signal_number, &g_previous[signal_number], nullptr);
  unblock(signal_number);
  raise(signal_number);
}

void install(int signal_number, void (*handler)(int));

void on_stop(int) {
  const int saved_errno = errno;
  give_back();
  signal(SIGTSTP, SIG_DFL);
  unblock(SIGTSTP);
  raise(SIGTSTP);
  // Continued: the shell has put its own modes back; they are the ones to restore at the end.
  install(SIGTSTP, on_stop);
  tcgetattr(g_modes.in_fd, &g_modes.found);
  take_over();
  g_taken_over = 1;
  g_resumed = 1;
  wake();
  errno = saved_errno;
}

// A stop that cannot be caught (SIGSTOP) gave the shell the terminal, and the shell put its own
// modes on it: they are taken over again here, or the keys would echo and wait for Enter.
void on_continue(int) {
  const int saved_errno = errno;
  if (!g_taken_over) take_over();
  g_taken_over = 0;
  g_resumed = 1;
  wake();
  errno = saved_errno;
}

void on_resize(int) {
  g_resized = 1;
  wake();
}

sigset_t handled_set() {
  sigset_t set;
  sigemptyset(&set);
  for (const int s : kEndingSignals) sigaddset(&set, s);
  sigaddset(&set, SIGTSTP);
  sigaddset(&set, SIGCONT);
  sigaddset(&set, SIGWINCH);
  return set;
}

void install(int signal_number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_mask = handled_set();
  action.sa_flags = SA_RESTART;
  sigaction(signal_number, &action, nullptr);
}

// A fault that overran the stack still finds room for its handler (on a stack of its own, unless
// one was set up already, as a sanitizer does).
void install_crash_handling(bool keep_previous) {
  static char stack[64 * 1024];
  stack_t alternate{};
  if (sigaltstack(nullptr, &alternate) == 0 && (alternate.ss_flags & SS_DISABLE)) {
    alternate = stack_t{};
    alternate.ss_sp = stack;
    alternate.ss_size = sizeof stack;
    sigaltstack(&alternate, nullptr);
  }
  for (const int s : kCrashSignals) {
    // The handler found under our own is the one the crash goes on to.
    if (!keep_previous) sigaction(s, nullptr, &g_previous[s]);
    struct sigaction action {};
    action.sa_handler = on_crash;
    action.sa_mask = handled_set();
    action.sa_flags = SA_ONSTACK | SA_RESETHAND;
    sigaction(s, &action, nullptr);
  }
}

void install_saving(int signal_number, void (*handler)(int)) {
  sigaction(signal_number, nullptr, &g_previous[signal_number]);
  // A signal the shell had ignored (a background start with nohup) stays ignored.
  if (g_previous[signal_number].sa_handler == SIG_IGN && signal_number != SIGWINCH &&
      signal_number != SIGCONT) {
    return;
  }
  install(signal_number, handler);
}

}  // namespace

termios program_modes(const termios& found) {
  termios modes = found;
  // ISIG off: Ctrl+C, Ctrl+Z and Ctrl+\ are keys to the PC, as they are on one.
  modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN | ISIG);
  modes.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP);
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  return modes;
}

void set_scratch(const char* file, const char* folder) {
  SignalBlock block;
  keep_path(g_scratch_file, file);
  keep_path(g_scratch_folder, folder);
}

termios found_modes() {
  SignalBlock block;
  return g_modes.found;
}

void install_signal_handlers(const TerminalModes& modes, int wake_fd) {
  SignalBlock block;
  g_modes = modes;
  g_wake_fd = wake_fd;
  g_resized = 0;
  g_resumed = 0;
  g_taken_over = 0;
  for (const int s : kEndingSignals) install_saving(s, on_ending_signal);
  install_saving(SIGTSTP, on_stop);
  install_saving(SIGCONT, on_continue);
  install_saving(SIGWINCH, on_resize);
  install_crash_handling(g_crash_only);
  g_installed = true;
}

void remove_signal_handlers() {
  SignalBlock block;
  if (!g_installed) return;
  for (const int s : kEndingSignals) sigaction(s, &g_previous[s], nullptr);
  sigaction(SIGTSTP, &g_previous[SIGTSTP], nullptr);
  sigaction(SIGCONT, &g_previous[SIGCONT], nullptr);
  sigaction(SIGWINCH, &g_previous[SIGWINCH], nullptr);
  g_installed = false;
  g_wake_fd = -1;
  g_leave.clear();
  g_enter.clear();
  if (g_crash_only) {
    install_crash_handling(true);
    g_modes = g_crash_modes;
    g_leave = g_crash_leave;
    return;
  }
  for (const int s : kCrashSignals) sigaction(s, &g_previous[s], nullptr);
}

void install_crash_handlers(const TerminalModes& modes) {
  SignalBlock block;
  if (g_installed) return;
  g_modes = g_crash_modes = modes;
  install_crash_handling(g_crash_only);
  g_crash_only = true;
}

void remove_crash_handlers() {
  SignalBlock block;
  if (!g_crash_only || g_installed) return;
  for (const int s : kCrashSignals) sigaction(s, &g_previous[s], nullptr);
  g_crash_only = false;
  g_leave.clear();
  g_crash_leave.clear();
}

void set_terminal_sequences(const std::string& leave, const std::string& enter) {
  SignalBlock block;
  g_leave = leave;
  g_enter = enter;
  if (g_crash_only && !g_installed) g_crash_leave = leave;
}

bool take_resized() {
  const bool was = g_resized != 0;
  g_resized = 0;
  return was;
}

bool take_resumed() {
  const bool was = g_resumed != 0;
  g_resumed = 0;
  return was;
}

SignalBlock::SignalBlock() {
  const sigset_t set = handled_set();
  sigprocmask(SIG_BLOCK, &set, &old_);
}

SignalBlock::~SignalBlock() {
  sigprocmask(SIG_SETMASK, &old_, nullptr);
}

}  // namespace tty
