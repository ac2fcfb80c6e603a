// The files a run checks, in the order of the run and of the release's expected_table: the
// editor, the help viewer and the two programs of ours. The one list of them: the checker, the
// signer (its order and its usage text) and the release's staging (cmake/Release.cmake reads the
// names below, one a line, and stages each file as the entry at its place) all take it from here.
#pragma once

constexpr int CHECK_FILES = 4;

// clang-format off
constexpr const char* const CHECK_FILE_NAMES[CHECK_FILES] = {
    "brisk.exe",
    "lumen.exe",
    "tallix.exe",
    "pagino.exe",
};
// clang-format on
