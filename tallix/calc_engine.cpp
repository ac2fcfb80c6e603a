// Placeholder until the calculator lands.
#include "tallix/tools.h"

int16_t run_calculator() { return 0; }
