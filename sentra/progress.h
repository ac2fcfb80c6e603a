// The percentage of a file's read that the run shows before each block, "\b\b\b\b%" and three
// places, gathered and written out at a pace a console can show.
#pragma once

#include <cstdint>

// The percentage shown before a block: bytes done before it, of the file's size. Below 42949673
// bytes done it is (done * 100) / size as a 32-bit unsigned quotient; beyond, the true quotient.
// Never above 100 (a file that grows while it is read), and 0 for nothing done of nothing.
unsigned long progress_percent(uint64_t done, uint32_t size);

// The clock that paces the percentage's writes, in ms (tests set their own).
extern uint64_t (*progress_clock)();
// A run's first percentage goes out at once, whatever an earlier run in the process left.
void start_progress();

// Before each block of a file: the percentage of done bytes of the file's size (a uint32_t that
// context points to), gathered, and written when the pace asks.
void show_progress(uint64_t done, void* size);
// The file is done: what was gathered goes out, and the last percentage, 100.
void end_progress();
