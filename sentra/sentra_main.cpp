/*
 * Resets the shared state, builds the tables and takes one buffer before the loop, which checks
 * each listed file and compares it before the next. The results gather into one word that decides
 * the warning and the exit code.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/dos/dos_console.h"
#include "sentra/check_run.h"
#include "sentra/checkwords.h"
#include "sentra/file_words.h"
#include "sentra/progress.h"
#include "sentra/sentra.h"

check_record check_list[CHECK_FILES] = {};
const expected_entry* expected_table = nullptr;
uint16_t show_values = 0;
const uint16_t read_size = 8191;
uint8_t* read_buffer = nullptr;
void* (*read_buffer_source)(size_t size) = std::malloc;

namespace {

const char BANNER[] = "v1.2 Checking for attached viruses/unauthorized modifications:\n";
const char WARNING[] =
    "\n         ***  W A R N I N G  ***\n Errors found in executables. Do not use.\n"
    "Contact Halden or your distributor.\n";

// Each record under its name of the check list, no words.
void reset_check_list() {
  for (int index = 0; index < CHECK_FILES; ++index)
    check_list[index] = {CHECK_FILE_NAMES[index], 0, 0, 0, 0, 0};
}

}  // namespace

void sentra_reset_state() {
  reset_check_list();
  start_progress();
  expected_table = nullptr;
  show_values = 0;
  // Freeing nullptr does nothing, and clearing the pointer keeps a second reset from freeing
  // twice.
  std::free(read_buffer);
  read_buffer = nullptr;
}

int sentra_main(int argc, char** argv, const expected_entry* table) {
  dos_console_init();
  sentra_reset_state();
  std::fputs(BANNER, stderr);
  // Only two characters are compared, so "-dx" counts too; set after the reset, which clears it.
  show_values = argc > 1 && argv[1] != nullptr && std::strncmp(argv[1], "-d", 2) == 0 ? 1 : 0;
  expected_table = table;
  build_crc_tables();
  read_buffer = static_cast<uint8_t*>(read_buffer_source(size_t{read_size} * BLOCKS_PER_PIECE));
  if (read_buffer == nullptr) {
    std::fputs("sentra: no memory for the read buffer\n", stderr);
    return 2;
  }
  uint16_t failures = 0;
  for (int index = 0; index < CHECK_FILES; ++index) {
    // A percentage starts with four backspaces, so it overwrites four of these five spaces and one
    // stays after the dots.
    std::fprintf(stderr, "%s ...     ", check_list[index].name);
    check_file(check_list[index]);
    // OR keeps an earlier failure when later files pass.
    failures |= static_cast<uint16_t>(compare_file(check_list[index], index));
  }
  if (failures != 0) std::fputs(WARNING, stderr);
  std::free(read_buffer);
  read_buffer = nullptr;
  return failures != 0 ? 1 : 0;  // a script can trust the release only on 0
}
