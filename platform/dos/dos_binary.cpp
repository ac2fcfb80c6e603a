// Binary files: read-only handles over the descriptor, without any translation.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/dos/dos_stream.h"

int dos_open_read(const char* name) {
  return dos_open_name(name, O_RDONLY);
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
