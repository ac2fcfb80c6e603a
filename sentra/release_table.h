// The expected values of the release, written at build time by sentra_sign from the staged
// executables (in check_list order; a file the build was not given has the entry 0).
#pragma once

#include "sentra/sentra.h"

extern const expected_entry release_expected_table[CHECK_FILES];
