// libFuzzer target: getxargs over any argument list (NUL-separated in the input), once with a
// table that holds every kind of switch and rule, once with pagino's own table.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "pagino/getxargs.h"
#include "pagino/pagino.h"
#include "tests/support/arg_list.h"

namespace {

// The parser stores through the addresses in the table below, so these targets must outlive each
// call, and their values carry over from one input to the next.
int16_t flag_a, flag_b, number;
char text[8];
char letter;

// The text row gives its buffer's size, 8, in the last field, while the others give 0. The last
// row has a plain 9 as its type, so that the branch for a bad type is reached too.
args_entry every_kind[] = {
    {"h?", "", "", ARG_FUNC, 0, {.number = 0}, {.func = gx_usage}, "usage", 0},
    {"ab", "*", "c", ARG_BOOL, 0, {.number = 1}, {.number = &flag_a}, "flag", 0},
    {"c", "nq", "*", ARG_BOOL | ARG_REQUIRED, 0, {.number = 0}, {.number = &flag_b}, "flag", 0},
    {"n", "", "", ARG_INT, 0, {.number = -3}, {.number = &number}, "number", 0},
    {"s", "a", "", ARG_STRING, 0, {.text = "dflt"}, {.text = text}, "text", sizeof text},
    {"k", "", "", ARG_CHAR, 0, {.number = 'k'}, {.character = &letter}, "char", 0},
    {"x", "", "", 9, 0, {.number = 0}, {.number = &flag_a}, "bad type", 0},
};
constexpr uint16_t every_kind_count = sizeof every_kind / sizeof every_kind[0];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // The first byte gives only flags, masked to these two bits; the arguments start at the second
  // byte.
  uint16_t flags = data[0] & (GX_USAGE | GX_NAMES);
  std::vector<std::string> texts = {"prog"};
  std::string current;
  for (size_t i = 1; i < size; ++i) {
    if (data[i] == 0) {
      texts.push_back(current);
      current.clear();
    } else {
      current += static_cast<char>(data[i]);
    }
  }
  // The last argument has no NUL after it, so it is added here. After the flag byte, "a", NUL, "b"
  // gives two arguments, and nothing at all gives one empty argument.
  texts.push_back(current);
  arg_list command_line(texts);
  const int argc = command_line.argc();

  gx_clear_state();
  gx_flags = flags;
  gx_trailer = "names...";
  getxargs(argc, command_line.argv(), every_kind, every_kind_count);

  // The second parse gets the same argument list but a fresh state, and the flags are set again
  // after the reset so that it cannot change them.
  pagino_reset_state();
  gx_flags = flags;
  getxargs(argc, command_line.argv(), args_table, ARGS_COUNT);
  return 0;
}
