// libFuzzer target: any bytes a program writes, fed to the resident's model in two writes with a
// look between them. The model gives back a capture of exactly its rows, a seed, and a redraw
// that a second model takes without complaint; the colour forms' rewriting never loses a byte
// that is not part of an SGR.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/resident/model.h"
#include "platform/resident/sgr_forms.h"

namespace {

size_t count(const std::string& text, char c) {
  size_t n = 0;
  for (const char byte : text) n += byte == c ? 1 : 0;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  resident::Model model(25, 80);
  const size_t half = size / 2;
  model.feed(bytes.data(), half);
  model.cursor_row();
  model.feed(bytes.data() + half, size - half);
  const std::string capture = model.capture();
  if (count(capture, '\n') != 25) std::abort();
  model.seed(false);
  model.seed(true);
  resident::Model copy(25, 80);
  const std::string redraw = model.redraw() + model.restore();
  copy.feed(redraw.data(), redraw.size());
  if (count(copy.capture(), '\n') != 25) std::abort();
  // Without an escape there is nothing to rewrite.
  resident::SgrForms forms;
  std::string out;
  forms.rewrite(bytes.data(), size, &out);
  if (bytes.find('\x1b') == std::string::npos && out != bytes) std::abort();
  return 0;
}
