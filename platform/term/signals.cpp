// The signal handlers that give the terminal back.
#include "platform/term/signals.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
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
volatile sig_atomic_t g_resize_count = 0;  // every resize while the handlers were in place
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

// The leave program, its path and arguments in one fixed buffer, so that a handler can run it
// without allocating; g_leave_argv[0] == nullptr for none.
constexpr int kMaxLeaveArgs = 16;
char g_leave_text[4096];
char* g_leave_argv[kMaxLeaveArgs + 1] = {};
// A terminal that has not answered the cursor question by then will not; a screen command that
// has not ended by then is not coming back.
constexpr int kLeaveAnswerMs = 1000;
constexpr int kLeaveProgramMs = 1000;

// The leave bytes reach the terminal before it answers the question asked after them.
void await_terminal() {
  const char ask[] = "\x1b[6n";
  write_fully(g_modes.out_fd, ask, sizeof ask - 1);
  char buffer[64];
  for (int waited = 0; waited < kLeaveAnswerMs; waited += 10) {
    pollfd in{g_modes.in_fd, POLLIN, 0};
    if (poll(&in, 1, 10) <= 0) continue;
    const ssize_t n = read(g_modes.in_fd, buffer, sizeof buffer);
    if (n <= 0) continue;
    for (ssize_t i = 0; i < n; ++i) {
      if (buffer[i] == 'R') return;
    }
  }
}

// _Fork, not fork: it is safe in a handler, and runs no handler of the fork that may take a lock
// the interrupted program holds. The child has only the standard descriptors, on /dev/null.
void run_leave_program() {
  const pid_t child = _Fork();
  if (child == 0) {
    const int null = open("/dev/null", O_RDWR);
    for (int fd = 0; fd < 3; ++fd) dup2(null, fd);
    execve(g_leave_argv[0], g_leave_argv, environ);
    _exit(127);
  }
  if (child < 0) return;
  int status = 0;
  for (int waited = 0; waited < kLeaveProgramMs; waited += 2) {
    if (waitpid(child, &status, WNOHANG) != 0) return;
    const timespec pause{0, 2'000'000};
    nanosleep(&pause, nullptr);
  }
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
}

// The program as it is found on PATH now (a handler cannot search it), or "" where it is not.
std::string program_path(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  const char* path = std::getenv("PATH");
  std::string folders = path != nullptr ? path : "/usr/bin:/bin";
  for (size_t start = 0; start <= folders.size();) {
    size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    const std::string folder = end > start ? folders.substr(start, end - start) : ".";
    const std::string candidate = folder + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return "";
}

void wake() {
  const int saved_errno = errno;
  const char byte = 1;
  if (g_wake_fd >= 0) {
    [[maybe_unused]] const ssize_t n = write(g_wake_fd, &byte, 1);
  }
  errno = saved_errno;
}

// ending: the program ends, and the leave program runs (the cursor's answer is read in the
// program's own modes, before the found ones are set: those may wait for a whole line).
void give_back(bool ending) {
  write_fully(g_modes.out_fd, g_leave.data(), g_leave.size());
  const bool program = ending && g_leave_argv[0] != nullptr;
  if (program) await_terminal();
  tcsetattr(g_modes.in_fd, TCSANOW, &g_modes.found);
  if (program) run_leave_program();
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
  give_back(true);
  remove_scratch();
  signal(signal_number, SIG_DFL);
  unblock(signal_number);
  raise(signal_number);
  _exit(128 + signal_number);  // only if the signal did not end the program
}

// The handler that was there before (the default, or a sanitizer's report) then deals with the
// signal: raised again now, and for a fault met again when the faulting instruction reruns.
void on_crash(int signal_number) {
  give_back(true);
  remove_scratch();
  sigaction(signal_number, &g_previous[signal_number], nullptr);
  unblock(signal_number);
  raise(signal_number);
}

void install(int signal_number, void (*handler)(int));

void on_stop(int) {
  const int saved_errno = errno;
  give_back(false);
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
  g_resize_count = g_resize_count + 1;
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

void set_leave_program(const std::vector<std::string>& args) {
  SignalBlock block;
  g_leave_argv[0] = nullptr;
  if (args.empty() || args.size() > kMaxLeaveArgs) return;
  const std::string path = program_path(args[0]);
  if (path.empty()) return;
  size_t used = 0;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = i == 0 ? path : args[i];
    if (used + arg.size() + 1 > sizeof g_leave_text) {
      g_leave_argv[0] = nullptr;  // a list that does not fit is none, never a part of it
      return;
    }
    std::memcpy(g_leave_text + used, arg.c_str(), arg.size() + 1);
    g_leave_argv[i] = g_leave_text + used;
    used += arg.size() + 1;
  }
  g_leave_argv[args.size()] = nullptr;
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
  g_leave_argv[0] = nullptr;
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

int resizes_seen() {
  return g_resize_count;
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
