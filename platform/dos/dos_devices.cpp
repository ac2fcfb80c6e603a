// The DOS character devices: which Linux device each DOS name opens, and opening a name with it.
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/dos/dos_stream.h"

namespace {

constexpr dos_device BUILTIN_DEVICES[] = {
    {"con", "/dev/tty"},    {"nul", "/dev/null"},   {"prn", "/dev/lp0"},   {"lpt1", "/dev/lp0"},
    {"lpt2", "/dev/lp1"},   {"lpt3", "/dev/lp2"},   {"aux", "/dev/ttyS0"}, {"com1", "/dev/ttyS0"},
    {"com2", "/dev/ttyS1"}, {"com3", "/dev/ttyS2"},
};
constexpr size_t BUILTIN_COUNT = sizeof BUILTIN_DEVICES / sizeof BUILTIN_DEVICES[0];

const dos_device* device_table = BUILTIN_DEVICES;
size_t device_count = BUILTIN_COUNT;

}  // namespace

// DOS names are ASCII; the comparison must not depend on the locale.
int dos_same_name(const char* a, const char* b) {
  for (;; ++a, ++b) {
    unsigned char ca = static_cast<unsigned char>(*a);
    unsigned char cb = static_cast<unsigned char>(*b);
    if (ca >= 'A' && ca <= 'Z') ca = static_cast<unsigned char>(ca - 'A' + 'a');
    if (cb >= 'A' && cb <= 'Z') cb = static_cast<unsigned char>(cb - 'A' + 'a');
    if (ca != cb) return 0;
    if (ca == 0) return 1;
  }
}

void dos_set_device_table(const dos_device* table, size_t count) {
  device_table = table != nullptr ? table : BUILTIN_DEVICES;
  device_count = table != nullptr ? count : BUILTIN_COUNT;
}

// Only the whole name is a device: "prn.txt" and "dir/prn" are ordinary files.
const char* dos_device_path(const char* name) {
  if (name == nullptr) return nullptr;
  for (size_t i = 0; i < device_count; ++i) {
    if (dos_same_name(name, device_table[i].name)) return device_table[i].path;
  }
  return nullptr;
}

// A built-in device is never created (a missing printer must not become a file in /dev); the
// files of a substituted table may be. A device is opened without waiting: a serial port would
// otherwise block the open until its carrier comes up.
int dos_open_name(const char* name, int flags) {
  if (name == nullptr) {
    errno = EFAULT;
    return -1;
  }
  const char* device = dos_device_path(name);
  if (device == nullptr) return open(name, flags | O_CLOEXEC, 0666);
  if (device_table == BUILTIN_DEVICES) flags &= ~O_CREAT;
  const int fd = open(device, flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  return fd < 0 ? -1 : dos_make_blocking(fd);
}

// The file's status, never an open: an open for reading blocks on a FIFO until a writer comes.
int dos_probe_name(const char* name) {
  if (name == nullptr) {
    errno = EFAULT;
    return -1;
  }
  const char* device = dos_device_path(name);
  struct stat status;
  return stat(device != nullptr ? device : name, &status) == 0 ? 0 : -1;
}
