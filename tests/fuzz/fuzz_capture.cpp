// libFuzzer target: any bytes read as a tmux capture. Every character comes out at a place on the
// screen with a look that can be written as SGR again, and the PC attribute of that look.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/term/attributes.h"
#include "platform/term/capture_reader.h"
#include "platform/term/pc_colours.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  tty::read_capture(text, [](const tty::CapturedChar& c) {
    if (c.row < 0 || c.column < 0 || c.columns < 0 || c.columns > 2 || c.code > 0x10FFFF ||
        c.utf8.empty()) {
      std::abort();
    }
    const std::string style = tty::sgr_parameters(*c.look);
    if (style.find_first_not_of("0123456789;:") != std::string::npos) std::abort();
    tty::pc_attribute_of(*c.look, false);
    tty::pc_attribute_of(*c.look, true);
  });
  return 0;
}
