// Reading ahead for the binary handles of regular files, as a disk cache did under DOS: a
// program's small reads (sentra's blocks of 8191 bytes) are served from a large piece of the
// file read in one system call, where one call a block would cost more than the reading.
#include <algorithm>
#include <cstring>

#include "platform/dos/dos_stream.h"

namespace {

constexpr size_t kAheadSize = 256 * 1024;
constexpr int kSlots = 4;  // handles read ahead at once; any more read straight

struct read_ahead {
  int fd = -1;
  size_t pos = 0, len = 0;  // the part of data not yet given
  unsigned char data[kAheadSize];
};

read_ahead g_slots[kSlots];

read_ahead* slot_of(int fd) {
  for (read_ahead& slot : g_slots) {
    if (fd >= 0 && slot.fd == fd) return &slot;
  }
  return nullptr;
}

}  // namespace

void dos_read_ahead_start(int fd) {
  if (fd < 0) return;
  // A slot still naming the number (a descriptor closed without dos_close) starts afresh.
  if (read_ahead* stale = slot_of(fd)) {
    stale->pos = stale->len = 0;
    return;
  }
  for (read_ahead& slot : g_slots) {
    if (slot.fd < 0) {
      slot.fd = fd;
      slot.pos = slot.len = 0;
      return;
    }
  }
}

void dos_read_ahead_stop(int fd) {
  if (read_ahead* slot = slot_of(fd)) slot->fd = -1;
}

// As read(2) on a regular file: n bytes unless the end comes first. A failure after some bytes
// were given gives those; the next read meets it again.
ssize_t dos_read_ahead(int fd, void* buf, size_t n) {
  read_ahead* slot = slot_of(fd);
  if (slot == nullptr) return dos_read_fd(fd, buf, n);
  unsigned char* out = static_cast<unsigned char*>(buf);
  size_t given = 0;
  while (given < n) {
    if (slot->pos == slot->len) {
      // A read as large as the piece goes straight to the caller's buffer.
      const bool straight = n - given >= kAheadSize;
      const ssize_t got = straight ? dos_read_fd(fd, out + given, n - given)
                                   : dos_read_fd(fd, slot->data, kAheadSize);
      if (got < 0) return given > 0 ? static_cast<ssize_t>(given) : -1;
      if (got == 0) break;
      if (straight) {
        given += static_cast<size_t>(got);
        continue;
      }
      slot->pos = 0;
      slot->len = static_cast<size_t>(got);
    }
    const size_t take = std::min(n - given, slot->len - slot->pos);
    std::memcpy(out + given, slot->data + slot->pos, take);
    slot->pos += take;
    given += take;
  }
  return static_cast<ssize_t>(given);
}
