// The DOS character devices: which Linux device each DOS name opens, and opening a name with it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos/dos_stream.h"

namespace {

// The printers print through the print system, since few machines have a parallel port.
constexpr dos_device BUILTIN_DEVICES[] = {
    {"con", "/dev/tty"},    {"nul", "/dev/null"},   {"prn", nullptr, 1},   {"lpt1", nullptr, 1},
    {"lpt2", nullptr, 2},   {"lpt3", nullptr, 3},   {"aux", "/dev/ttyS0"}, {"com1", "/dev/ttyS0"},
    {"com2", "/dev/ttyS1"}, {"com3", "/dev/ttyS2"},
};
constexpr size_t BUILTIN_COUNT = sizeof BUILTIN_DEVICES / sizeof BUILTIN_DEVICES[0];

const dos_device* device_table = BUILTIN_DEVICES;
size_t device_count = BUILTIN_COUNT;

// An open for reading never waits: a FIFO with no writer would hold it, and every file named
// after it, for good. The reads that follow wait as reads do, so a pipe with a writer still
// gives all it has. A directory is no file to DOS: it can't be opened (EISDIR); Linux refuses
// it for writing by itself.
int open_file(const char* name, int flags) {
  const bool reading = (flags & O_ACCMODE) == O_RDONLY;
  const int fd = open(name, flags | O_CLOEXEC | (reading ? O_NONBLOCK : 0), 0666);
  if (fd < 0 || !reading) return fd;
  struct stat status;
  if (fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
    close(fd);
    errno = EISDIR;
    return -1;
  }
  return dos_make_blocking(fd);
}

// DOS names are ASCII; the comparison must not depend on the locale.
unsigned char folded(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}

// The name is the device's, whole, with or without the colon DOS allows after it ("LPT1:").
bool names_device(const char* name, const char* device) {
  for (; *device != '\0'; ++name, ++device) {
    if (folded(*name) != folded(*device)) return false;
  }
  return name[0] == '\0' || (name[0] == ':' && name[1] == '\0');
}

// The file a name leads to, DOS device names taken as their devices: a printer port's is the
// device file it is set to, if any (a queue's pages replace no file). False when it leads
// nowhere.
bool file_status(const char* name, struct stat* status) {
  const dos_device* device = dos_find_device(name);
  const char* path = device == nullptr           ? name
                     : device->printer_port != 0 ? printer::device_file(device->printer_port)
                                                 : device->path;
  return path != nullptr && stat(path, status) == 0;
}

}  // namespace

int dos_same_name(const char* a, const char* b) {
  for (;; ++a, ++b) {
    if (folded(*a) != folded(*b)) return 0;
    if (*a == '\0') return 1;
  }
}

void dos_set_device_table(const dos_device* table, size_t count) {
  device_table = table != nullptr ? table : BUILTIN_DEVICES;
  device_count = table != nullptr ? count : BUILTIN_COUNT;
}

// Only the whole name is a device: "prn.txt", "prn::" and "dir/prn" are ordinary files.
const dos_device* dos_find_device(const char* name) {
  if (name == nullptr) return nullptr;
  for (size_t i = 0; i < device_count; ++i) {
    if (names_device(name, device_table[i].name)) return &device_table[i];
  }
  return nullptr;
}

const char* dos_device_path(const char* name) {
  const dos_device* device = dos_find_device(name);
  return device != nullptr ? device->path : nullptr;
}

// A built-in device is never created (a missing printer must not become a file in /dev); the
// files of a substituted table may be. A device is opened without waiting: a serial port would
// otherwise block the open until its carrier comes up.
int dos_open_name(const char* name, int flags) {
  if (name == nullptr) {
    errno = EFAULT;
    return -1;
  }
  const dos_device* device = dos_find_device(name);
  if (device == nullptr) return open_file(name, flags);
  if (device->path == nullptr) {
    errno = EACCES;
    return -1;
  }
  if (device_table == BUILTIN_DEVICES) flags &= ~O_CREAT;
  const int fd = open(device->path, flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  return fd < 0 ? -1 : dos_make_blocking(fd);
}

// A printer port takes pages and gives nothing back: it opens for writing only.
int dos_open_stream_name(const char* name, int flags, printer::spooled_job** job) {
  *job = nullptr;
  const dos_device* device = dos_find_device(name);
  if (device == nullptr || device->printer_port == 0) return dos_open_name(name, flags);
  if ((flags & O_ACCMODE) == O_RDONLY) {
    errno = EACCES;
    return -1;
  }
  return printer::open_port(device->printer_port, flags, job);
}

// The file's status, never an open: an open for reading blocks on a FIFO until a writer comes.
int dos_probe_name(const char* name) {
  if (name == nullptr) {
    errno = EFAULT;
    return -1;
  }
  const dos_device* device = dos_find_device(name);
  if (device != nullptr && device->path == nullptr) return 0;  // a printer port is always there
  struct stat status;
  return stat(device != nullptr ? device->path : name, &status) == 0 ? 0 : -1;
}

// A character device is left out: reading the terminal while printing to it, or nul to nul,
// replaces nothing.
int dos_same_file(const char* a, const char* b) {
  if (a == nullptr || b == nullptr) return 0;
  struct stat status_a;
  struct stat status_b;
  if (!file_status(a, &status_a) || !file_status(b, &status_b)) return 0;
  const bool same = status_a.st_dev == status_b.st_dev && status_a.st_ino == status_b.st_ino;
  return same && !S_ISCHR(status_a.st_mode) ? 1 : 0;
}

// Only a regular file is read back as it is written: a terminal, a pipe or nul is not.
int dos_is_standard_output(const char* name) {
  struct stat output;
  struct stat file;
  if (fstat(STDOUT_FILENO, &output) != 0 || !S_ISREG(output.st_mode)) return 0;
  if (name == nullptr || !file_status(name, &file)) return 0;
  return output.st_dev == file.st_dev && output.st_ino == file.st_ino ? 1 : 0;
}
