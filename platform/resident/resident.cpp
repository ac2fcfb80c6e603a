// The resident's main loop: the pass-through, the signals, the program's end.
#include "platform/resident/resident.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/resident/child.h"
#include "platform/resident/key_names.h"
#include "platform/resident/pop_up.h"
#include "platform/resident/relay.h"
#include "platform/term/screen_seed.h"
#include "platform/term/signals.h"
#include "platform/term/system_io.h"

namespace resident {

namespace {

int g_wake_fd = -1;
volatile sig_atomic_t g_child_changed = 0, g_resized = 0, g_continued = 0;
volatile sig_atomic_t g_passed[NSIG] = {};

void wake() {
  const int saved_errno = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = write(g_wake_fd, &byte, 1);
  errno = saved_errno;
}

void on_signal(int signal_number) {
  if (signal_number == SIGCHLD) {
    g_child_changed = 1;
  } else if (signal_number == SIGWINCH) {
    g_resized = 1;
  } else if (signal_number == SIGCONT) {
    g_continued = 1;
  } else {
    g_passed[signal_number] = 1;
  }
  wake();
}

void install_handlers() {
  struct sigaction action {};
  action.sa_handler = on_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGCHLD, &action, nullptr);
  sigaction(SIGWINCH, &action, nullptr);
  sigaction(SIGCONT, &action, nullptr);
  for (const int s : kPassedSignals) sigaction(s, &action, nullptr);
}

// What a crash of tallix leaves the terminal with, besides its modes as found: the program, hung
// up, cannot switch off what it asked the terminal for, so the keys, the paste and the reports
// are back as a shell expects them, the pen plain and the cursor shown, on a line of its own,
// and the normal screen back where the program was on the alternate one.
constexpr char kLeaveAlternate[] = "\x1b[?1049l";
constexpr char kCrashLeave[] =
    "\x1b[0m\x1b[?25h\x1b[?1l\x1b>\x1b[?2004l\x1b[?1000l\x1b[?1002l\x1b[?1003l\x1b[?1004l"
    "\x1b[?1006l\x1b[?1015l\x1b[>4m\r\n";

// Raw bytes both ways: the program's own terminal does the line discipline, the user's passes
// everything as it comes.
termios raw_modes(const termios& found) {
  termios modes = found;
  cfmakeraw(&modes);
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  return modes;
}

// The crash's leave bytes follow the program onto the alternate screen and back.
void follow_for_crash(const ProgramModes& modes, bool* alternate) {
  if (modes.alternate_screen == *alternate) return;
  *alternate = modes.alternate_screen;
  tty::set_terminal_sequences(std::string(*alternate ? kLeaveAlternate : "") + kCrashLeave, "");
}

// A descriptor of the user's terminal of tallix's own, so that it can be made non-blocking
// without changing the one the shell shares.
int own_terminal_fd() {
  const char* in_name = ttyname(STDIN_FILENO);
  const char* out_name = ttyname(STDOUT_FILENO);
  if (in_name == nullptr || out_name == nullptr || std::strcmp(in_name, out_name) != 0) return -1;
  return open(out_name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

// The program starts where the terminal's cursor stands, under whatever the terminal shows
// (which the model cannot know and holds as blank): the terminal is asked where that is.
// What the user typed meanwhile goes to the program.
void start_at_cursor(int fd, Model* model, std::string* typed_ahead) {
  int row = 0, column = 0;
  if (!ask_terminal_cursor(fd, &row, &column, typed_ahead)) return;
  const std::string place =
      "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
  model->feed(place.data(), place.size());
}

// The user's terminal is gone: the program's terminal hangs up in turn, as a terminal does when
// it closes. Closing its master side has the kernel send its session's leader SIGHUP and SIGCONT
// and gives every read there an end, so that even a program that put the signal off, or never
// got one, finds that its keys cannot come. (The hang-up signal to tallix itself may never come:
// a session leader that ignores it does not pass it on.)
void hang_up(Child* child, Relay* relay) {
  relay->forget_program();
  close(child->master);
  child->master = -1;
}

}  // namespace

bool parse_options(int argc, char** argv, Options* options, std::string* why) {
  int i = 0;
  for (; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--") {
      ++i;
      break;
    }
    if (arg == "--no-paste") {
      options->paste = false;
    } else if (arg == "--key" && i + 1 == argc) {
      *why = "--key needs a key name: F1-F12, C-x or M-x";
      return false;
    } else if (arg == "--key") {
      options->key = argv[++i];
    } else if (arg.rfind("--key=", 0) == 0) {
      options->key = arg.substr(6);
    } else if (arg.rfind("-", 0) == 0) {
      *why = "--resident does not take " + arg;
      return false;
    } else {
      break;
    }
  }
  options->command.assign(argv + i, argv + argc);
  std::vector<std::string> sequences;
  return key_sequences(options->key, std::getenv("TERM"), &sequences, why);
}

int run(const Options& options, const Menu& menu) {
  std::string why;
  termios found{};
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO) || tcgetattr(STDIN_FILENO, &found) != 0) {
    std::fprintf(stderr, "tallix: standard input and output must be a terminal\n");
    return 1;
  }
  std::vector<std::string> key;
  if (!key_sequences(options.key, std::getenv("TERM"), &key, &why)) {
    std::fprintf(stderr, "tallix: %s\n", why.c_str());
    return 1;
  }
  int wake_fds[2];
  if (pipe2(wake_fds, O_NONBLOCK | O_CLOEXEC) != 0) {
    std::fprintf(stderr, "tallix: %s\n", std::strerror(errno));
    return 1;
  }
  g_wake_fd = wake_fds[1];
  winsize size = terminal_size(STDOUT_FILENO);
  // The handlers are in place before the program can end, so that its end is never missed.
  install_handlers();
  Child child;
  if (!start_child(options.command, found, size, &child, &why)) {
    std::fprintf(stderr, "tallix: %s\n", why.c_str());
    return 1;
  }
  const int own_fd = own_terminal_fd();
  const int in_fd = own_fd >= 0 ? own_fd : STDIN_FILENO;
  const int out_fd = own_fd >= 0 ? own_fd : STDOUT_FILENO;
  const termios raw = raw_modes(found);
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  const KeyModes key_modes_set = key_modes(options.key, std::getenv("TERM"));
  tty::write_fully(out_fd, key_modes_set.on.data(), key_modes_set.on.size());
  // A crash (in libvterm, say) still gives the terminal back, the key modes asked for with it;
  // the ending signals are the program's.
  tty::install_crash_handlers(tty::TerminalModes{STDIN_FILENO, out_fd, found});
  tty::set_terminal_sequences(std::string(kCrashLeave) + key_modes_set.off, "");

  Model model(size.ws_row, size.ws_col);
  std::string typed_ahead;
  start_at_cursor(in_fd, &model, &typed_ahead);
  KeyMatcher matcher(key);
  matcher.push(typed_ahead.data(), typed_ahead.size());
  Relay relay(Relay::Fds{in_fd, out_fd, child.master, wake_fds[0]}, &matcher, &model);
  PopUpContext context{&relay,    &model, &key, out_fd,        child.master,
                       child.pid, found,  raw,  options.paste, in_fd};
  int wait_status = 0;
  bool ended = false, alternate = false;
  while (!ended) {
    const Relay::Event event = relay.step(-1);
    follow_for_crash(model.modes(), &alternate);
    if (event == Relay::Event::key) {
      pop_up(context, menu);
      g_resized = 1;  // the menu had the resizes: the size is looked at again
    }
    if (relay.terminal_closed() && child.master >= 0) hang_up(&child, &relay);
    for (const int s : kPassedSignals) {
      if (g_passed[s]) {
        g_passed[s] = 0;
        kill(child.pid, s);
      }
    }
    if (g_continued) {
      // After a stop the shell may have put its own modes on the terminal.
      g_continued = 0;
      g_resized = 1;
      tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    }
    if (g_resized) {
      g_resized = 0;
      size = terminal_size(out_fd);
      resize_program(child.master, size, &model);
    }
    if (g_child_changed) {
      g_child_changed = 0;
      ended = waitpid(child.pid, &wait_status, WNOHANG) == child.pid &&
              (WIFEXITED(wait_status) || WIFSIGNALED(wait_status));
    }
  }
  // What the program wrote last is still on its way.
  relay.drain_program();
  relay.flush();
  tty::write_fully(out_fd, key_modes_set.off.data(), key_modes_set.off.size());
  tcsetattr(STDIN_FILENO, TCSADRAIN, &found);
  tty::remove_crash_handlers();
  if (child.master >= 0) close(child.master);
  if (own_fd >= 0) close(own_fd);
  return exit_status_of(wait_status);
}

}  // namespace resident
