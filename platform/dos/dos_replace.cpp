// Replacing a file whole: a temporary file, its commit, rename and delete.
#include "platform/dos/dos_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <new>

#include "platform/dos/dos_stream.h"

namespace {

// Names tried before giving up: each is taken only when nothing stands there, so a folder full
// of strangers' files ends the search instead of spinning.
constexpr int kNameTries = 64;

// DOS made the name from the clock; here the process and a count are mixed in, so that two
// programs (or two calls in the same tick) start from different names.
uint32_t name_seed() {
  static uint32_t count = 0;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<uint32_t>(now.tv_nsec) ^ (static_cast<uint32_t>(getpid()) << 12) ^
         (++count * 0x9E3779B9u);
}

// Makes the file under the first free name: a descriptor, or -1 with errno set.
int open_new_file(const char* dir, char* name, size_t size) {
  uint32_t seed = name_seed();
  for (int tries = 0; tries < kNameTries; ++tries, seed = seed * 1664525u + 1013904223u) {
    const int length = std::snprintf(name, size, "%s%08X.TMP", dir, seed);
    if (length < 0 || static_cast<size_t>(length) >= size) {
      errno = ENAMETOOLONG;
      return -1;
    }
    // O_EXCL: made here and now, so a link or file put under the name beforehand is not used.
    const int fd = open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;  // errno is EEXIST
}

// A stream for writing on an open descriptor; the descriptor is closed when none can be had.
dos_file* writing_stream(int fd) {
  dos_file* f = new (std::nothrow) dos_file;
  if (f == nullptr) {
    close(fd);
    errno = ENOMEM;
    return nullptr;
  }
  f->fd = fd;
  f->text = true;
  f->writable = true;
  return f;
}

// Opens an existing regular file for writing without following a link or waiting for a FIFO's
// reader: a descriptor, or -1 with errno set. Emptied only once it is known to be a file.
int open_existing_file(const char* name) {
  const int fd = open(name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat status;
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(fd);
    errno = EINVAL;
    return -1;
  }
  if (ftruncate(fd, 0) != 0) {
    const int error = errno;
    close(fd);
    errno = error;
    return -1;
  }
  return dos_make_blocking(fd);
}

}  // namespace

dos_file* dos_create_temp(const char* dir, char* name, size_t size) {
  if (dir == nullptr || name == nullptr) {
    errno = EFAULT;
    return nullptr;
  }
  const int fd = open_new_file(dir, name, size);
  if (fd < 0) return nullptr;
  dos_file* f = writing_stream(fd);
  if (f == nullptr) unlink(name);
  return f;
}

dos_file* dos_open_in_place(const char* name) {
  if (name == nullptr) {
    errno = EFAULT;
    return nullptr;
  }
  const int fd = open_existing_file(name);
  return fd < 0 ? nullptr : writing_stream(fd);
}

int dos_commit(dos_file* f) {
  if (f == nullptr) {
    errno = EINVAL;
    return -1;
  }
  if (!dos_flush_output(f) || f->write_failed) return -1;
  return fsync(f->fd) == 0 ? 0 : -1;
}

int dos_rename(const char* from, const char* to) {
  return rename(from, to) == 0 ? 0 : -1;
}

int dos_delete(const char* name) {
  return unlink(name) == 0 ? 0 : -1;
}

int dos_is_read_only(const char* name) {
  struct stat status;
  if (lstat(name, &status) != 0 || !S_ISREG(status.st_mode)) return 0;
  return faccessat(AT_FDCWD, name, W_OK, AT_EACCESS) != 0 && (errno == EACCES || errno == EROFS)
             ? 1
             : 0;
}
