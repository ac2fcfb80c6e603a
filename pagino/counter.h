// The progress counter on the error stream: the number of every printed line, "\r%5u" each,
// gathered into one write for the lines of 50 ms and left without a closing line end.
#pragma once

#include <cstdint>

// The counter's clock, in milliseconds of a monotonic clock (tests put their own).
extern uint64_t (*counter_clock)();
// Forgets what the counter showed, for a new run.
void reset_counter();

// The numbers of count printed lines, from first on; the clock is looked at when its turn comes.
void count_lines(long long first, long long count);
// How many lines may be counted before the clock must be looked at: 0 before the first number
// has gone out, which goes out at once.
long long lines_before_the_clock();

// Writes out the counter's gathered text: the console shows the number of the last line printed.
// The line is left as it stands, without a line end.
void send_counter_text();
// Starts a line of its own for a message when the progress counter stands on the current one.
void start_message_line();
