// The program that runs under tallix, on a pseudo-terminal of its own.
#pragma once

#include <signal.h>
#include <sys/ioctl.h>
#include <sys/types.h>
#include <termios.h>

#include <string>
#include <vector>

namespace resident {

// Signals to tallix that are the program's: passed on to it, whether the menu is up or not.
constexpr int kPassedSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

struct Child {
  pid_t pid = -1;
  int master = -1;  // non-blocking
};

// Starts the command (the user's $SHELL, else /bin/sh, when empty) on a new pseudo-terminal with
// the user's terminal's modes and size. False, with *why, when there is no pseudo-terminal to be
// had; a command that cannot be run ends with status 127 after saying so.
bool start_child(const std::vector<std::string>& command, const termios& modes, const winsize& size,
                 Child* child, std::string* why);

// The exit status as a shell gives it: the program's own, or 128 + the signal that ended it.
int exit_status_of(int wait_status);

}  // namespace resident
