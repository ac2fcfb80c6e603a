#include "sentra/check_run.h"

#include <cerrno>
#include <cstdio>

#include "platform/dos/dos_file.h"
#include "sentra/file_words.h"

namespace {

// The two file errors go to the standard output; they must stand on the console before the
// report goes on, wherever the standard output leads.
void file_error(const char* format, const char* name) {
  std::printf(format, name);
  std::fflush(stdout);
}

void show_progress(uint64_t done, void* size) {
  std::fprintf(stderr, "\b\b\b\b%%%3lu", progress_percent(done, *static_cast<uint32_t*>(size)));
}

}  // namespace

unsigned long progress_percent(uint64_t done, uint32_t size) {
  if (done >= size) return done == 0 ? 0 : 100;
  // done < size < 2^32, so done * 100 stays below 2^39.
  return static_cast<unsigned long>(done * 100 / size);
}

uint32_t check_value(const check_record& record) {
  const uint32_t words = (static_cast<uint32_t>(record.crc16) << 16) | record.ccitt;
  return words ^ record.crc32;
}

uint32_t expected_value(const expected_entry& entry) {
  const uint32_t high = static_cast<uint16_t>(entry.w0 ^ entry.w3);
  const uint32_t low = static_cast<uint16_t>(entry.w1 ^ entry.w2);
  return (high << 16) | low;
}

int check_file(check_record& record) {
  record.checked = 0;
  record.absent = 0;
  const int handle = dos_open_read(record.name);
  if (handle < 0) {
    record.absent = errno == ENOENT || errno == ENOTDIR ? 1 : 0;
    file_error("can't open file %s\n", record.name);
    return -1;
  }
  uint32_t size = 0;
  if (dos_file_size(handle, &size) != 0) {
    file_error("can't get status on %s\n", record.name);
    dos_close(handle);
    return -1;
  }
  file_words words = {0, 0, 0};
  const int read_whole =
      read_file_words(handle, read_buffer, read_size, &words, show_progress, &size);
  std::fprintf(stderr, "\b\b\b\b%s", "%100");
  record.crc32 = words.crc32;
  record.crc16 = words.crc16;
  record.ccitt = words.ccitt;
  record.checked = read_whole == 0 ? 1 : 0;
  dos_close(handle);
  return read_whole;
}

int compare_file(const check_record& record, int index) {
  const uint32_t computed = check_value(record);
  const uint32_t expected = expected_value(expected_table[index]);
  if (show_values) {
    std::fprintf(stderr, " %08lX (%08lX)", static_cast<unsigned long>(computed),
                 static_cast<unsigned long>(expected));
  }
  // An entry of 0 is the table's mark for a file the release did not sign: only its absence
  // matches it. Whatever stands under the name is BAD, an empty file too, whose words are 0.
  const bool ok = expected == 0 ? record.absent != 0 : record.checked && computed == expected;
  if (ok) {
    std::fputs(" ok\n", stderr);
    return 0;
  }
  std::fputs(" BAD\n", stderr);
  return 1;
}
