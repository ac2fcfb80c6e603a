// While the menu is up, what the program writes is read on a thread of its own and kept, so that
// the program does not stall and nothing of it is drawn over the menu. Past a bound the reading
// stops and the rest waits in the pseudo-terminal, as it would in a pipe.
//
// The signals that are the program's (SIGTERM, SIGHUP, SIGINT, SIGQUIT) reach it from that
// thread too: they are held off the menu's own handlers, which would end tallix and hang the
// program up. When the program ends after one of them, the menu is told to close.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <string>
#include <thread>

namespace resident {

class HeldOutput {
 public:
  HeldOutput(int fd, pid_t program);
  ~HeldOutput();
  HeldOutput(const HeldOutput&) = delete;
  HeldOutput& operator=(const HeldOutput&) = delete;
  // Ends the reading and lets the signals through again (one that came meanwhile and was not
  // passed on yet reaches tallix's own handlers); what was read, in order.
  std::string stop();
  // Readable once the program has ended after a signal passed on while the menu was up.
  int program_ended_fd() const { return ended_fds_[0]; }
  // After stop: the program's side closed while the menu was up (what is typed now would only
  // be echoed back by its terminal).
  bool program_closed() const { return program_closed_; }

  static constexpr size_t kBound = 4u << 20;

 private:
  void read_until_stopped();
  bool pass_signals();

  int fd_;
  pid_t program_;
  int stop_fds_[2] = {-1, -1};
  int ended_fds_[2] = {-1, -1};
  int signal_fd_ = -1;
  sigset_t old_mask_{};
  bool blocked_ = false;  // the signals are held off this thread until stop
  bool passed_ = false;   // a signal went to the program
  bool program_closed_ = false;
  std::thread thread_;
  std::string held_;
};

}  // namespace resident
