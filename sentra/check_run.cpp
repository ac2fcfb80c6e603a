#include "sentra/check_run.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/dos/dos_console.h"
#include "platform/dos/dos_file.h"
#include "sentra/file_words.h"

namespace {

// The two file errors go to the standard output; they must stand on the console before the
// report goes on, wherever the standard output leads.
void file_error(const char* format, const char* name) {
  std::printf(format, name);
  std::fflush(stdout);
}

// Only the bytes of the size were read; what the file gives beyond them (a /proc file, whose size
// is 0, never ends) is not the file the size spoke of.
void file_longer_than_size(const char* name, uint32_t size) {
  char text[64];
  std::snprintf(text, sizeof text, "%%s reads longer than its size of %lu bytes\n",
                static_cast<unsigned long>(size));
  file_error(text, name);
}

// The percentage is written once a block. The blocks come far faster than a console can show
// them (131072 a GiB), and a write each would cost more than the reading: so the text of the
// blocks that follow one another gathers here. It goes out in one write at the console's pace
// (dos_console_due), when it fills the buffer, and when the file is done. The bytes
// are the same, and the console shows the latest percentage as soon as the eye could tell.
char progress_text[4096];
size_t progress_length = 0;
dos_console_pace progress_pace;  // last_ms: the last write of any kind

void send_progress(uint64_t now) {
  if (progress_length > 0) std::fwrite(progress_text, 1, progress_length, stderr);
  progress_length = 0;
  progress_pace = {true, now};
}

// "\b\b\b\b%" and the percentage in three places, as "%%%3lu" writes it, without a format to read
// for every block.
void percentage_text(unsigned long percent, char (&text)[8]) {
  std::memcpy(text, "\b\b\b\b%   ", 8);
  for (int place = 7; place >= 5; --place) {
    text[place] = static_cast<char>('0' + percent % 10);
    percent /= 10;
    if (percent == 0) break;
  }
}

void show_progress(uint64_t done, void* size) {
  char text[8];
  percentage_text(progress_percent(done, *static_cast<uint32_t*>(size)), text);
  const uint64_t now = progress_clock();
  if (progress_length + sizeof text > sizeof progress_text) send_progress(now);
  std::memcpy(progress_text + progress_length, text, sizeof text);
  progress_length += sizeof text;
  if (dos_console_due(progress_pace, now)) send_progress(now);
}

}  // namespace

uint64_t (*progress_clock)() = dos_console_ms;

void reset_progress() {
  progress_length = 0;
  progress_pace = {};
  progress_clock = dos_console_ms;
}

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
    // A DOS file's size is 32 bits: one of 4 GiB or more is no file of the release.
    file_error(
        errno == EOVERFLOW ? "can't check file %s: 4 GiB or more\n" : "can't get status on %s\n",
        record.name);
    dos_close(handle);
    return -1;
  }
  file_words words = {0, 0, 0};
  const file_read how = {read_buffer, read_size, BLOCKS_PER_PIECE, size};
  const int read = read_file_words(handle, how, &words, show_progress, &size);
  send_progress(progress_clock());
  std::fprintf(stderr, "\b\b\b\b%s", "%100");
  if (read == FILE_READ_LONGER) file_longer_than_size(record.name, size);
  record.crc32 = words.crc32;
  record.crc16 = words.crc16;
  record.ccitt = words.ccitt;
  record.checked = read == FILE_READ_WHOLE ? 1 : 0;
  dos_close(handle);
  return read == FILE_READ_WHOLE ? 0 : -1;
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
