// Every way out leaves the terminal as it was found: on SIGINT, SIGTERM, SIGHUP and SIGQUIT the
// handler puts the terminal back and the signal then ends the program as it would have; SIGTSTP
// puts it back, stops, and takes it over again on SIGCONT (so does a SIGCONT after a SIGSTOP,
// which cannot be caught); SIGWINCH is noted for a redraw. A crash (SIGSEGV, SIGBUS, SIGABRT,
// SIGFPE, SIGILL) puts the terminal back too, then takes its course. The handlers only write
// prepared bytes, set the tty modes and remove prepared paths, all safe inside a signal handler.
#pragma once

#include <termios.h>

#include <string>
#include <vector>

namespace tty {

struct TerminalModes {
  int in_fd = 0, out_fd = 1;
  termios found{};  // the modes as the program found them
};

// Installs the handlers. Until remove_signal_handlers, a handled signal restores `modes.found`
// on in_fd after writing the current leave bytes to out_fd. wake_fd gets a byte for every
// resize and every resume, so that a wait for input wakes up.
void install_signal_handlers(const TerminalModes& modes, int wake_fd);
void remove_signal_handlers();

// The crash handlers alone, for a caller that holds the terminal in modes of its own while the
// ending signals are its own business (tallix --resident passes them on to its program): a crash
// still writes the leave bytes and restores `modes.found`. Handlers installed meanwhile take
// over; once they are removed, a crash gives the terminal back as these say again.
void install_crash_handlers(const TerminalModes& modes);
void remove_crash_handlers();

// The bytes that give the terminal back (leave) and take it over again after a stop (enter),
// for the current state. Set them whenever that state changes.
void set_terminal_sequences(const std::string& leave, const std::string& enter);

// A program (args[0] found on PATH now) run when a signal ends the program, after the leave bytes
// have taken effect (the terminal has answered a cursor question asked after them: GNU screen
// takes its commands on a channel of its own, and a command must not overtake the bytes); none
// for an empty list. It does not run on a stop, which is taken back on the resume. One that
// takes longer than a moment is killed.
void set_leave_program(const std::vector<std::string>& args);

// A scratch file and the folder it is in ("" or nullptr for none), removed by the handlers when
// a signal ends the program. A path too long to keep is not removed.
void set_scratch(const char* file, const char* folder);

// The program's own tty modes (raw input, the signal characters as keys) made from the modes
// found.
termios program_modes(const termios& found);
// The modes found, as they stand now (a resume may have brought new ones).
termios found_modes();

// A resize or a resume happened since the last call.
bool take_resized();
// How many resizes the handlers saw since the program started (a caller that ran a tool between
// two looks learns that the terminal was resized, even back to the size it had).
int resizes_seen();
bool take_resumed();

// Keeps the handled signals out while the program writes to the terminal or changes what the
// handlers would write, so that a handler never cuts a sequence in half.
class SignalBlock {
 public:
  SignalBlock();
  ~SignalBlock();
  SignalBlock(const SignalBlock&) = delete;
  SignalBlock& operator=(const SignalBlock&) = delete;

 private:
  sigset_t old_;
};

}  // namespace tty
