// Binary files: read-only handles over the descriptor, without any translation.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/dos/dos_stream.h"

namespace {

// Only a regular file holds bytes that end: a directory cannot be read, a FIFO would block the
// open until a writer comes, and a device such as /dev/zero never ends. On DOS none of them is a
// file either, so each is refused as a file that cannot be opened.
int refuse_unless_regular(int fd) {
  struct stat status;
  const bool known = fstat(fd, &status) == 0;
  if (known && S_ISREG(status.st_mode)) {
    const int handle = dos_make_blocking(fd);
    dos_read_ahead_start(handle);
    return handle;
  }
  const int why = !known ? errno : S_ISDIR(status.st_mode) ? EISDIR : ENXIO;
  close(fd);
  errno = why;
  return -1;
}

// The open does not wait (O_NONBLOCK), so a FIFO is refused at once rather than blocking for
// good. ENOENT means that nothing at all stands under the name: a link that leads nowhere is
// something, and no file that can be read (ENXIO).
int open_regular(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd >= 0) return refuse_unless_regular(fd);
  struct stat status;
  if (errno == ENOENT && lstat(path.c_str(), &status) == 0) errno = ENXIO;
  return -1;
}

// DOS names are case-blind: where the exact name is missing, the entry of its directory that is
// the same name to DOS stands for it. Linux may hold several (TALLIX.EXE and Tallix.exe); the
// first in byte order is taken, so that the choice does not hang on the directory's order.
// Empty when there is none.
std::string case_blind_match(const char* name) {
  const char* slash = std::strrchr(name, '/');
  const std::string folder = slash == nullptr ? "" : std::string(name, slash + 1);
  const char* base = slash == nullptr ? name : slash + 1;
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return "";
  std::string found;
  while (const dirent* entry = readdir(dir)) {
    if (!dos_same_name(entry->d_name, base)) continue;
    if (found.empty() || std::strcmp(entry->d_name, found.c_str()) < 0) found = entry->d_name;
  }
  closedir(dir);
  return found.empty() ? "" : folder + found;
}

}  // namespace

// A DOS device name opens its device, as DOS does; any other name must be a regular file, found
// by its exact name first and else case-blind.
int dos_open_read(const char* name) {
  if (name == nullptr || dos_find_device(name) != nullptr) return dos_open_name(name, O_RDONLY);
  const int fd = open_regular(name);
  if (fd >= 0 || errno != ENOENT) return fd;
  const std::string match = case_blind_match(name);
  if (match.empty()) {
    errno = ENOENT;
    return -1;
  }
  return open_regular(match);
}

long dos_read(int handle, void* buf, size_t n) {
  if (buf == nullptr && n > 0) {
    errno = EINVAL;
    return -1;
  }
  return static_cast<long>(dos_read_ahead(handle, buf, n));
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
  dos_read_ahead_stop(handle);
  return close(handle) == 0 ? 0 : -1;
}
