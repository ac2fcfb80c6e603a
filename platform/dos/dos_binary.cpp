// Binary files: read-only handles over the descriptor, without any translation.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/dos/dos_stream.h"

namespace {

// Only a regular file holds bytes that end: a directory cannot be read, a FIFO would block the
// open until a writer comes, and a device such as /dev/zero never ends. On DOS none of them is a
// file either, so each is refused as a file that cannot be opened.
int refuse_unless_regular(int fd) {
  struct stat status;
  const bool known = fstat(fd, &status) == 0;
  if (known && S_ISREG(status.st_mode)) return dos_make_blocking(fd);
  const int why = !known ? errno : S_ISDIR(status.st_mode) ? EISDIR : ENXIO;
  close(fd);
  errno = why;
  return -1;
}

}  // namespace

// A DOS device name opens its device, as DOS does; any other name must be a regular file. The
// open does not wait (O_NONBLOCK), so a FIFO is refused at once rather than blocking for good.
int dos_open_read(const char* name) {
  if (name == nullptr || dos_device_path(name) != nullptr) return dos_open_name(name, O_RDONLY);
  const int fd = open(name, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  return fd < 0 ? -1 : refuse_unless_regular(fd);
}

long dos_read(int handle, void* buf, size_t n) {
  if (buf == nullptr && n > 0) {
    errno = EINVAL;
    return -1;
  }
  return static_cast<long>(dos_read_fd(handle, buf, n));
}

// The size is the DOS file size, 32 bits: a larger file's size cannot be given.
int dos_file_size(int handle, uint32_t* size) {
  struct stat status;
  if (size == nullptr) {
    errno = EINVAL;
    return -1;
  }
  if (fstat(handle, &status) != 0) return -1;
  if (status.st_size < 0 || static_cast<uint64_t>(status.st_size) > UINT32_MAX) {
    errno = EOVERFLOW;
    return -1;
  }
  *size = static_cast<uint32_t>(status.st_size);
  return 0;
}

int dos_close(int handle) {
  return close(handle) == 0 ? 0 : -1;
}
