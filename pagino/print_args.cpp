// pagino's ARGS table and the settings that it fills.
#include "pagino/counter.h"
#include "pagino/pagino.h"

// The zeros are not the defaults: 66, 3 and -1 stand in args_table, next to the address of the
// setting they belong to.
int16_t page_length = 0;
int16_t margin_lines = 0;
int16_t left_margin = 0;
char out_name[OUT_NAME_SIZE] = "";
int16_t start_line = 0;
int16_t end_line = 0;
int16_t pause_on = 0;
int16_t no_format = 0;

int16_t show_count = 0;
// 0 differs from '\f', so an empty first file still gets its closing form feed from print_file.
char last_char = 0;
int16_t counter_shown = 0;

namespace {

// The kind ARG_INT and the .number members go together; the last 0 is the buffer size, which only
// -f fills in.
constexpr args_entry number_switch(const char* names, int16_t value, int16_t* target,
                                   const char* desc) {
  return {names, "", "", ARG_INT, 0, {.number = value}, {.number = target}, desc, 0};
}

constexpr args_entry flag_switch(const char* names, int16_t* target, const char* desc) {
  return {names, "", "", ARG_BOOL, 0, {.number = 0}, {.number = target}, desc, 0};
}

}  // namespace

args_entry args_table[ARGS_COUNT] = {
    {"h?", "", "", ARG_FUNC, 0, {.number = 0}, {.func = gx_usage}, "usage banner", 0},
    number_switch("l", 66, &page_length, "lines per page"),
    number_switch("t", 3, &margin_lines, "top/bottom margin (lines)"),
    number_switch("m", 0, &left_margin, "left hand margin"),
    {"f",
     "",
     "",
     ARG_STRING,
     0,
     {.text = ""},
     {.text = out_name},
     "output filename",
     OUT_NAME_SIZE},
    number_switch("s", 0, &start_line, "starting line"),
    number_switch("e", -1, &end_line, "ending line (-1=all file)"),
    flag_switch("p", &pause_on, "pause after each page"),
    flag_switch("a", &no_format, "output only, no formatting"),
};

// The clamp keeps loops over gx_names within GX_MAX_ARGS even if gx_count is higher.
int named_count() {
  return gx_count < GX_MAX_ARGS ? gx_count : GX_MAX_ARGS;
}

void pagino_reset_state() {
  gx_clear_state();
  gx_reset(args_table, ARGS_COUNT);
  // open_output only sets this to 1, so a later run without -f would keep it.
  show_count = 0;
  last_char = 0;
  counter_shown = 0;
  reset_counter();
}
