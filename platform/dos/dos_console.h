// DOS console services: one key without echo, and the standard error stream unbuffered.
#pragma once

#include <cstdint>

// The value of dos_getch when no key can be had: the end of standard input, or no input at all.
constexpr int DOS_NO_KEY = -1;

// One key without echo: from the controlling terminal in raw mode (restored at once) when
// standard input is a terminal, else one byte of standard input. 0-255, or DOS_NO_KEY.
int dos_getch();

// Makes the standard error stream unbuffered, as the DOS console is, and holds a closed standard
// stream with the null device (read-only: it reads nothing, a write to it fails as to a closed
// one), so that no file the program opens takes its place; programs call it first.
void dos_console_init();

// A clock in ms for pacing what is shown on the console (a counter, a percentage): monotonic,
// and coarse, since its ticks of a few ms are far finer than any pace a reader could see, and the
// coarse clock is the cheaper to read.
uint64_t dos_console_ms();
