// Starting the program on its pseudo-terminal.
#include "platform/resident/child.h"

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace resident {

namespace {

// The program starts with the signals as a shell would give them: none blocked, none handled.
void plain_signals() {
  sigset_t none;
  sigemptyset(&none);
  // The signal mask survives exec, so a signal left blocked here would stay blocked in the
  // program.
  sigprocmask(SIG_SETMASK, &none, nullptr);
  // Exec resets handlers but keeps ignored signals ignored, hence the explicit default. The calls
  // for SIGKILL and SIGSTOP fail without effect.
  for (int s = 1; s < NSIG; ++s) signal(s, SIG_DFL);
}

std::vector<std::string> command_or_shell(const std::vector<std::string>& command) {
  if (!command.empty()) return command;
  const char* shell = std::getenv("SHELL");
  return {shell != nullptr && *shell != '\0' ? shell : "/bin/sh"};
}

}  // namespace

bool start_child(const std::vector<std::string>& command, const termios& modes, const winsize& size,
                 Child* child, std::string* why) {
  const std::vector<std::string> args = command_or_shell(command);
  std::vector<char*> argv;
  // The pointers lead into args, which must stay unchanged until execvp has used them.
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  termios child_modes = modes;
  winsize child_size = size;
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, &child_modes, &child_size);
  if (pid < 0) {
    *why = std::string("no pseudo-terminal: ") + std::strerror(errno);
    return false;
  }
  if (pid == 0) {
    plain_signals();
    execvp(argv[0], argv.data());
    // Reached only when execvp has failed. The copied modes may not turn a line feed into CR LF,
    // so both are written.
    std::fprintf(stderr, "tallix: %s: %s\r\n", argv[0], std::strerror(errno));
    // _exit skips the exit handlers and stdio buffers copied from the parent.
    _exit(127);
  }
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  // Close-on-exec keeps programs started later from holding the master open.
  fcntl(master, F_SETFD, FD_CLOEXEC);
  child->pid = pid;
  child->master = master;
  return true;
}

// For example, a program ended by SIGKILL (9) gives 137.
int exit_status_of(int wait_status) {
  if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
  if (WIFSIGNALED(wait_status)) return 128 + WTERMSIG(wait_status);
  return 1;
}

}  // namespace resident
