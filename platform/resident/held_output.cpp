// Keeping the program's output while the menu is up.
#include "platform/resident/held_output.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace resident {

HeldOutput::HeldOutput(int fd) : fd_(fd) {
  if (pipe2(stop_fds_, O_CLOEXEC) != 0) return;  // nothing held: the output waits in the pty
  thread_ = std::thread([this] { read_until_stopped(); });
}

HeldOutput::~HeldOutput() {
  stop();
}

void HeldOutput::read_until_stopped() {
  char buffer[1 << 14];
  for (;;) {
    const bool room = held_.size() < kBound;
    pollfd fds[2] = {{stop_fds_[0], POLLIN, 0}, {room ? fd_ : -1, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[0].revents != 0) return;
    if (fds[1].revents == 0) continue;
    const ssize_t n = read(fd_, buffer, sizeof buffer);
    if (n > 0) {
      held_.append(buffer, static_cast<size_t>(n));
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
      return;  // the program's side is closed; the main loop finds it so
    }
  }
}

std::string HeldOutput::stop() {
  if (thread_.joinable()) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = write(stop_fds_[1], &byte, 1);
    thread_.join();
  }
  for (int& fd : stop_fds_) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
  std::string held;
  held.swap(held_);
  return held;
}

}  // namespace resident
