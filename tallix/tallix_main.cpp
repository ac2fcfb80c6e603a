// The program entry: find the adapter, take the colours from the screen, ask for a tool unless a
// key is already waiting, run the chosen tool and leave the cursor in its usual shape.
#include "platform/pc/pc.h"
#include "tallix/ascii_chart.h"
#include "tallix/calc_engine.h"
#include "tallix/calc_entry.h"
#include "tallix/calc_face.h"
#include "tallix/colours.h"
#include "tallix/screen.h"
#include "tallix/tallix.h"

namespace {

constexpr int16_t CURSOR_HIDDEN = 4;
constexpr int16_t CURSOR_USUAL = 1;  // 0607h, whatever shape the cursor had before

void run_menu_choice(uint16_t key) {
  switch (key) {
    case '@':
    case 'a':
      run_ascii_chart();
      break;
    case 'Y':
    case 'c':
      run_calculator();
      break;
    default:
      break;
  }
}

}  // namespace

// Each module puts back its own state, beside which its reset lives.
void tallix_reset_state() {
  reset_screen_state();
  reset_colours();
  reset_face_state();
  reset_entry_state();
  reset_engine_state();
  reset_chart_state();
}

int tallix_main() {
  detect_adapter();
  sample_colours();
  apply_colour_rule();
  if (peek_key() == 0) pc::con_printf("Press (c)alculator, (a)scii tables or esc:");
  const uint16_t key = read_key();
  set_cursor_shape(CURSOR_HIDDEN);
  run_menu_choice(key);
  set_cursor_shape(CURSOR_USUAL);
  return 0;
}
