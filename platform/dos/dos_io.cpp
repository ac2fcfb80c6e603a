// Descriptor I/O for the streams and the binary files: interrupted calls are simply repeated.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/dos/dos_stream.h"

ssize_t dos_read_fd(int fd, void* buf, size_t n) {
  if (n > SSIZE_MAX) n = SSIZE_MAX;
  for (;;) {
    ssize_t got = read(fd, buf, n);
    if (got >= 0 || errno != EINTR) return got;
  }
}

bool dos_write_fd(int fd, const void* data, size_t n) {
  const char* p = static_cast<const char*>(data);
  while (n > 0) {
    ssize_t put = write(fd, p, n > SSIZE_MAX ? SSIZE_MAX : n);
    if (put < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (put == 0) {  // a device that takes nothing would otherwise be asked forever
      errno = EIO;
      return false;
    }
    p += put;
    n -= static_cast<size_t>(put);
  }
  return true;
}

int dos_make_blocking(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0) return fd;
  const int saved = errno;
  close(fd);
  errno = saved;
  return -1;
}
