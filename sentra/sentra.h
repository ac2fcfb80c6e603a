// sentra: the program's entry, its program-wide state and the reset of that state. The run checks
// the four executables of the suite, reading each once, and compares their check values with the
// values built into the program; the report goes to the standard error.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sentra/check_files.h"

// One file of the run and the three check words taken over it.
struct check_record {
  const char* name;  // looked up in the current directory
  uint16_t crc16;    // CRC-16/ARC over the file's bytes
  uint16_t ccitt;    // CRC-16/MCRF4XX over the file's bytes; 0 when no block was read
  uint32_t crc32;    // CRC-32 over the file's bytes, final complement applied
  // 1 once the file was opened, its size was had and it was read to its end: only then can the
  // words speak for the file, whatever value is expected of it.
  uint16_t checked;
  // 1 when nothing at all stands under the name, in any case: the only way to match an entry of
  // 0, the mark of a file the release did not sign.
  uint16_t absent;
};

// One expected check value, hidden in four words: w0 ^ w3 is its high half, w1 ^ w2 its low half.
// An entry whose value is 0 marks a file the release did not sign.
struct expected_entry {
  uint16_t w0;
  uint16_t w1;
  uint16_t w2;
  uint16_t w3;
};

extern check_record check_list[CHECK_FILES];  // under CHECK_FILE_NAMES, in their order
extern const expected_entry* expected_table;  // the run's CHECK_FILES entries, in check_list order
extern uint16_t show_values;                  // set by "-d": the values join each file line
extern const uint16_t read_size;              // 8191, the bytes of every block of the progress
extern uint8_t* read_buffer;  // read_size * BLOCKS_PER_PIECE bytes, held for the whole run

// Where the run takes its read buffer: the heap. Whatever it gives must go back with std::free;
// nullptr stands for a heap that has no room (tests make it so).
extern void* (*read_buffer_source)(size_t size);

// The program: checks the four files against the table's values. 0 when every file is ok, 1 when
// any is BAD (the warning was written), 2 when the read buffer can't be had.
int sentra_main(int argc, char** argv, const expected_entry* table);

// Puts the run's program-wide variables back as they are when the program starts: the run
// begins with it, and tests call it for a fresh run. Where the read buffer and the percentage's
// pace come from (read_buffer_source, progress_clock) stays as a test may have set it.
void sentra_reset_state();
