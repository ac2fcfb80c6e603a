// Placeholder until the ASCII chart lands.
#include "tallix/tools.h"

int16_t run_ascii_chart() { return 0; }
