// Keeping the program's output, and passing its signals on, while the menu is up.
#include "platform/resident/held_output.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>

#include "platform/resident/child.h"

namespace resident {

namespace {

sigset_t passed_set() {
  sigset_t set;
  sigemptyset(&set);
  for (const int s : kPassedSignals) sigaddset(&set, s);
  return set;
}

void close_pair(int (&fds)[2]) {
  for (int& fd : fds) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

}  // namespace

// The signals are blocked before the thread starts, so that it and the menu's thread both keep
// them out; they wait for the signal descriptor then.
HeldOutput::HeldOutput(int fd, pid_t program) : fd_(fd), program_(program) {
  if (pipe2(stop_fds_, O_CLOEXEC) != 0) return;  // nothing held: the output waits in the pty
  if (pipe2(ended_fds_, O_CLOEXEC | O_NONBLOCK) != 0) ended_fds_[0] = ended_fds_[1] = -1;
  const sigset_t set = passed_set();
  blocked_ = pthread_sigmask(SIG_BLOCK, &set, &old_mask_) == 0;
  if (blocked_) signal_fd_ = signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
  thread_ = std::thread([this] { read_until_stopped(); });
}

HeldOutput::~HeldOutput() {
  stop();
  close_pair(ended_fds_);
}

// True when a signal went to the program.
bool HeldOutput::pass_signals() {
  signalfd_siginfo info{};
  bool any = false;
  while (read(signal_fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
    kill(program_, static_cast<int>(info.ssi_signo));
    any = true;
  }
  return any;
}

void HeldOutput::read_until_stopped() {
  char buffer[1 << 14];
  for (;;) {
    const bool room = held_.size() < kBound;
    pollfd fds[3] = {{stop_fds_[0], POLLIN, 0},
                     {room && !program_closed_ ? fd_ : -1, POLLIN, 0},
                     {signal_fd_, POLLIN, 0}};
    if (poll(fds, 3, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[0].revents != 0) return;
    if (fds[2].revents != 0 && pass_signals()) passed_ = true;
    if (fds[1].revents != 0) {
      const ssize_t n = read(fd_, buffer, sizeof buffer);
      if (n > 0) {
        held_.append(buffer, static_cast<size_t>(n));
      } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        program_closed_ = true;  // the main loop finds it so too
      }
    }
    // The program has ended after a signal for it: the menu has nothing left to stand over.
    if (passed_ && program_closed_ && ended_fds_[1] >= 0) {
      const char byte = 1;
      [[maybe_unused]] const ssize_t n = write(ended_fds_[1], &byte, 1);
      close(ended_fds_[1]);
      ended_fds_[1] = -1;
    }
  }
}

std::string HeldOutput::stop() {
  if (thread_.joinable()) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = write(stop_fds_[1], &byte, 1);
    thread_.join();
    if (signal_fd_ >= 0) close(signal_fd_);
    signal_fd_ = -1;
    if (blocked_) pthread_sigmask(SIG_SETMASK, &old_mask_, nullptr);
    blocked_ = false;
  }
  close_pair(stop_fds_);
  std::string held;
  held.swap(held_);
  return held;
}

}  // namespace resident
