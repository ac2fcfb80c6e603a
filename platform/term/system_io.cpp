// Full writes, whole reads and the monotonic clock.
#include "platform/term/system_io.h"

#include <fcntl.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace tty {

namespace {
constexpr int kRoomWaitMs = 100;  // between looks at a descriptor that has no room
}  // namespace

void write_fully(int fd, const char* data, size_t length) {
  while (length > 0) {
    const ssize_t n = write(fd, data, length);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      pollfd out{fd, POLLOUT, 0};
      // The result is not looked at: room, a timeout or an interruption all lead back to write,
      // which decides.
      poll(&out, 1, kRoomWaitMs);
      continue;
    }
    if (n <= 0) return;
    data += n;
    length -= static_cast<size_t>(n);
  }
}

bool read_whole_file(const char* path, std::string* text) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buffer[8192];
  ssize_t n = 0;
  // An interrupted read leaves n at -1 and goes round again, so the loop ends with n at 0 only at
  // the end of the file.
  while ((n = read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
    if (n > 0) text->append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  // After a read error, what was already appended stays in *text.
  return n == 0;
}

uint64_t monotonic_ns() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // Seconds are widened before multiplying: 2 s and 5 ns give 2000000005.
  return static_cast<uint64_t>(ts.tv_sec) * 1'000'000'000u + static_cast<uint64_t>(ts.tv_nsec);
}

}  // namespace tty
