// The calculator's operation loop and its paste file.
#pragma once

#include <cstdint>

// The running value and the second number of the operation being applied. run_calculator sets
// both to 0 when it starts; they keep the last run's values afterwards, so that a test can read
// the result of a run.
extern double accumulator;
extern double operand;
// Both values 0, the entry and display buffers empty, as at the program's start.
void reset_engine_state();

// The result of applying an operator key (+ - * / & | x < > n) to a and b; a division by 0 sounds
// the beep and divides by 1.
double apply_operator(uint8_t key, double a, double b);

// Shows the value and writes its display text as one line to "paste.cal" in the current
// directory. A file that cannot be opened is passed over in silence.
void write_paste(double value);
