// The checking of one file: its read with the progress shown (sentra/progress.h), its check
// value, and its verdict against the expected value.
#pragma once

#include <cstdint>

#include "sentra/sentra.h"

// (crc16 * 65536 + ccitt) XOR crc32.
uint32_t check_value(const check_record& record);
// (w0 ^ w3) * 65536 + (w1 ^ w2).
uint32_t expected_value(const expected_entry& entry);

// Reads the record's file once, showing the progress, and stores its three words. 0 when the
// whole file was read; -1 when it could not be opened (not a regular file, for one; the record
// is marked absent when nothing stands under the name), its size not had, or a read failed.
int check_file(check_record& record);

// Shows the record's verdict against entry index of expected_table: 0 for ok, 1 for BAD. An
// entry of 0 is ok only for an absent file.
int compare_file(const check_record& record, int index);
