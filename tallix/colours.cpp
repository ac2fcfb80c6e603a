// The colour set: three attributes sampled from the screen as tallix finds it, and the key
// attribute derived from them.
#include "tallix/colours.h"

#include "platform/pc/pc.h"
#include "tallix/screen.h"

int16_t attr_status;
int16_t attr_bright;
int16_t attr_normal;
int16_t attr_key;

void reset_colours() {
  attr_status = 0;
  attr_bright = 0;
  attr_normal = 0;
  attr_key = 0;
}

namespace {

// Byte offsets in the page of the attributes of cells (0,0), (1,1) and (2,1): each follows its
// cell's character.
constexpr uint16_t STATUS_CELL = pc::cell_offset(0, 0) + 1;
constexpr uint16_t BRIGHT_CELL = pc::cell_offset(1, 1) + 1;
constexpr uint16_t NORMAL_CELL = pc::cell_offset(2, 1) + 1;

int16_t sample(uint16_t offset) {
  return pc::peekb(pc::kVideoSegment, static_cast<uint16_t>(adapter_state.screen_base + offset));
}

}  // namespace

void sample_colours() {
  attr_status = sample(STATUS_CELL);
  attr_bright = sample(BRIGHT_CELL);
  attr_normal = sample(NORMAL_CELL);
}

// A screen that shows no bright text where the rule looks for it (a plain command line in 07h)
// gives nothing to tell the lit keys from the rest: the fixed scheme then takes over.
void apply_colour_rule() {
  if (attr_bright == attr_normal) {
    attr_bright = 0x0F;
    attr_status = 0x70;
    attr_key = 0x70;
    attr_normal = 0x07;
    return;
  }
  const int16_t foreground = attr_bright == 0x0F ? 0x0F : (attr_bright & 0x07);
  attr_key = static_cast<int16_t>(foreground | attr_status);
}
