// libFuzzer target: any bytes read as tmux's answer about a client's window (up to the first NUL)
// and the panes' captures (the rest): a window that parses is composed whole, every cell inside
// it, borders and labels included, with a look that can be written as SGR again; and the rest
// read as the answer about the status lines as well.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/term/attributes.h"
#include "platform/term/client_view.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t split = input.find('\0');
  tty::WindowLayout layout;
  if (!tty::parse_window_answer(input.substr(0, split), &layout)) return 0;
  // Large windows are right but slow to fuzz: the cells of a few hundred columns say as much.
  if (static_cast<long>(layout.width) * layout.height > 100000) return 0;
  const std::string captures = split == std::string::npos ? std::string() : input.substr(split + 1);
  const tty::ScreenCopy window =
      tty::compose_window(layout, std::vector<std::string>(layout.panes.size(), captures));
  if (window.width != layout.width || window.height != layout.height) std::abort();
  // The captures read as tmux's answer about the status lines too, over a page anywhere.
  tty::ScreenCopy page;
  page.resize(80, 25);
  for (int y : {0, layout.client_height - 25}) {
    tty::draw_status_lines(layout, captures, layout.client_width - 80, y, &page);
  }
  for (const tty::ScreenCell& cell : window.cells) {
    const std::string style = tty::sgr_parameters(cell.look);
    if (style.find_first_not_of("0123456789;:") != std::string::npos) std::abort();
  }
  return 0;
}
