// The two tools that the menu runs. Each returns 1 when the user left with Esc, else 0.
#pragma once

#include <cstdint>

int16_t run_calculator();
int16_t run_ascii_chart();

// The program entry: adapter, colours, prompt, menu key, the chosen tool, cursor shape.
int tallix_main();
