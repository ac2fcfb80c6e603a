// The colour set, chosen once at start-up from the screen and read by all drawing.
#pragma once

#include <cstdint>

extern int16_t attr_status;
extern int16_t attr_bright;
extern int16_t attr_normal;
extern int16_t attr_key;
// The colour set as it is before the program samples it: all four 0.
void reset_colours();

void sample_colours();
// The rule that turns the three sampled attributes into the colour set (the fixed scheme when
// attr_bright equals attr_normal).
void apply_colour_rule();
