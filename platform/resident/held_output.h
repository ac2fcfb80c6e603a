// While the menu is up, what the program writes is read on a thread of its own and kept, so that
// the program does not stall and nothing of it is drawn over the menu. Past a bound the reading
// stops and the rest waits in the pseudo-terminal, as it would in a pipe.
#pragma once

#include <string>
#include <thread>

namespace resident {

class HeldOutput {
 public:
  explicit HeldOutput(int fd);
  ~HeldOutput();
  HeldOutput(const HeldOutput&) = delete;
  HeldOutput& operator=(const HeldOutput&) = delete;
  // Ends the reading; what was read, in order.
  std::string stop();

  static constexpr size_t kBound = 4u << 20;

 private:
  void read_until_stopped();

  int fd_;
  int stop_fds_[2] = {-1, -1};
  std::thread thread_;
  std::string held_;
};

}  // namespace resident
