// Build-time signing of a release: the check value of each staged executable, hidden in the four
// words of its expected_table entry, and the source of the table that the release's checker holds.
#pragma once

#include <cstdint>
#include <cstdio>

#include "sentra/check_run.h"
#include "sentra/sentra.h"

// The check value of a file, taken by the checking run's own read loop: 0 and the value, or -1
// when the file can't be opened (it is not a regular file, for one) or read to its end.
int file_check_value(const char* path, uint32_t* value);

// Hides the check values of the check list's files (0 for a file not given to the build) in the
// four words of their entries, the same words every time: no half of a value, and so no value,
// stands anywhere in the table's bytes, in either byte order at any offset, also where two
// entries meet. 0, or -1 when no such words were found.
int hide_values(const uint32_t values[CHECK_FILES], expected_entry table[CHECK_FILES]);

// Fills the table: entry i from the file at paths[i] for CHECK_FILE_NAMES[i], 0 where paths[i] is
// nullptr. 0, or -1 with a message on the standard error when a file can't be read.
int sign_release(const char* const paths[CHECK_FILES], expected_entry table[CHECK_FILES]);

// Writes the C++ source that defines release_expected_table. 0, or -1 on a write error.
int write_table_source(std::FILE* out, const expected_entry table[CHECK_FILES]);
