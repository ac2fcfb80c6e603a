// tallix: the program's entry, its two tools, and the reset of its program-wide state for tests.
#pragma once

#include <cstdint>

// The two tools that the menu runs. Each returns 1 when the user left with Esc, else 0.
int16_t run_calculator();
int16_t run_ascii_chart();

// The program entry: adapter, colours, prompt, menu key, the chosen tool, cursor shape.
int tallix_main();

// Puts every program-wide variable back as it is when the program starts, each module's by its
// own reset: the adapter record, the colour set, the display mode, the number entry's state, the
// calculator's values and buffers, the chart's names switch.
void tallix_reset_state();
