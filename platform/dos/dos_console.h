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

// The pace of progress text on the console: the text gathers, and it goes out in one write at
// once when nothing has gone out yet, then once DOS_CONSOLE_PACE_MS have passed since the last
// write by the pace. The console then shows the latest text as soon as the eye could tell, at a
// cost of one write in many.
constexpr uint64_t DOS_CONSOLE_PACE_MS = 50;
struct dos_console_pace {
  bool started = false;  // text has gone out: the first goes out at once
  uint64_t last_ms = 0;  // the clock (dos_console_ms or the program's own) at the last paced write
};
// True when the gathered text is due on the console at `now`.
bool dos_console_due(const dos_console_pace& pace, uint64_t now);
