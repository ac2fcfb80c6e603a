/*
 * Checks the executables in check_list one after another and reports ok or BAD for each on the
 * standard error, with a warning at the end if one failed. check_file reads a file through
 * read_buffer and leaves three words in its record; compare_file folds them into one value and
 * compares it with the expected_table entry at the same index. sentra_main must set that table,
 * build the CRC tables and get the buffer before the first file is read.
 */
#include "sentra/main.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/dos/dos_console.h"
#include "platform/dos/dos_file.h"
#include "sentra/checkwords.h"

// The position here is also the index into expected_table, so a reordered list would compare files
// with each other's values.
check_record check_list[CHECK_FILES] = {
    {"brisk.exe", 0, 0, 0, 0},
    {"lumen.exe", 0, 0, 0, 0},
    {"tallix.exe", 0, 0, 0, 0},
    {"pagino.exe", 0, 0, 0, 0},
};
const expected_entry* expected_table = nullptr;
uint16_t show_values = 0;
const uint16_t read_size = 8191;
uint8_t* read_buffer = nullptr;
void* (*read_buffer_source)(size_t size) = std::malloc;

namespace {

const char banner[] = "v1.2 Checking for attached viruses/unauthorized modifications:\n";
const char warning[] =
    "\n         ***  W A R N I N G  ***\n Errors found in executables. Do not use.\n"
    "Contact Halden or your distributor.\n";

// The two file errors go to the standard output; they must stand on the console before the
// report goes on, wherever the standard output leads.
void file_error(const char* format, const char* name) {
  std::printf(format, name);
  std::fflush(stdout);
}

void reset_records() {
  for (check_record& record : check_list) {
    record.crc16 = 0;
    record.ccitt = 0;
    record.crc32 = 0;
    record.checked = 0;
  }
}

}  // namespace

// The first test also keeps a size of 0 away from the division, and holds a file that grew during
// the read at 100. With 8191 of 20000 bytes done, 819100 / 20000 gives 40.
unsigned long progress_percent(uint64_t done, uint32_t size) {
  if (done >= size) return done == 0 ? 0 : 100;
  // done < size < 2^32, so done * 100 stays below 2^39.
  return static_cast<unsigned long>(done * 100 / size);
}

// For example, crc16 1234h, ccitt 5678h and crc32 11111111h give 12345678h ^ 11111111h =
// 03254769h.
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
  const int handle = dos_open_read(record.name);
  if (handle < 0) {
    file_error("can't open file %s\n", record.name);
    return -1;
  }
  uint32_t size = 0;
  if (dos_file_size(handle, &size) != 0) {
    file_error("can't get status on %s\n", record.name);
    dos_close(handle);
    return -1;
  }
  check_words words = {0, 0xFFFFFFFFu, 0};
  uint64_t done = 0;
  bool first_block = true;
  long n = 0;
  while ((n = dos_read(handle, read_buffer, read_size)) > 0) {
    // The four backspaces go back over the previous percent sign and three digits. This block is
    // not yet in done, so the loop leaves the final 100 to the line after it.
    std::fprintf(stderr, "\b\b\b\b%%%3lu", progress_percent(done, size));
    done += static_cast<uint64_t>(n);
    if (first_block) {
      words.ccitt = 0xFFFFu;  // what ccitt_first starts from
      first_block = false;
    }
    update_check_words(read_buffer, static_cast<int16_t>(n), words);
  }
  std::fprintf(stderr, "\b\b\b\b%s", "%100");
  record.crc32 = ~words.crc32;
  record.crc16 = words.crc16;
  record.ccitt = words.ccitt;
  // A negative n ends the loop too. The words then cover only part of the file, and checked stays
  // 0 so that compare_file can't accept them.
  record.checked = n == 0 ? 1 : 0;
  dos_close(handle);
  return n == 0 ? 0 : -1;
}

int compare_file(const check_record& record, int index) {
  const uint32_t computed = check_value(record);
  const uint32_t expected = expected_value(expected_table[index]);
  if (show_values) {
    std::fprintf(stderr, " %08lX (%08lX)", static_cast<unsigned long>(computed),
                 static_cast<unsigned long>(expected));
  }
  // An entry of 0 is the table's mark for a file the release did not sign: no file matches it,
  // not even an empty one, whose words are 0 too.
  if (record.checked && expected != 0 && computed == expected) {
    std::fputs(" ok\n", stderr);
    return 0;
  }
  std::fputs(" BAD\n", stderr);
  return 1;
}

int sentra_main(int argc, char** argv, const expected_entry* table) {
  dos_console_init();
  std::fputs(banner, stderr);
  show_values = argc > 1 && argv[1] != nullptr && std::strncmp(argv[1], "-d", 2) == 0 ? 1 : 0;
  expected_table = table;
  reset_records();
  build_crc_tables();
  read_buffer = static_cast<uint8_t*>(read_buffer_source(read_size));
  if (read_buffer == nullptr) {
    std::fputs("sentra: no memory for the read buffer\n", stderr);
    return 1;
  }
  uint16_t failures = 0;
  for (int index = 0; index < CHECK_FILES; ++index) {
    std::fprintf(stderr, "%s ...     ", check_list[index].name);
    // The result can be dropped: a failure leaves checked at 0, which compare_file reports as BAD,
    // and the run goes on to the next file.
    check_file(check_list[index]);
    failures |= static_cast<uint16_t>(compare_file(check_list[index], index));
  }
  if (failures != 0) std::fputs(warning, stderr);
  std::free(read_buffer);
  read_buffer = nullptr;
  return 0;
}
