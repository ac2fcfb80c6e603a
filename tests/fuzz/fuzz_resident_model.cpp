// libFuzzer target: the resident's model of the program's screen (libvterm behind its guard, and
// the modes' parser) fed any output in pieces, looked at, resized and drawn again in between.
// Each input byte below 0xF0 starts a piece of 1 to 64 bytes (its low six bits, plus one); those
// from 0xF0 on look at the model, resize it or draw it into a second model. Whatever the guard
// lets through must be what libvterm can take: no control sequence of more than 16 arguments
// and no number past the guard's cap.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/resident/model.h"
#include "platform/resident/vterm_guard.h"

namespace {

using resident::VtermGuard;

// Checks every control sequence in what the guard let through (the guard cuts none in two).
void check_guarded(const std::string& bytes) {
  for (size_t at = bytes.find('\x1b'); at != std::string::npos; at = bytes.find('\x1b', at + 1)) {
    size_t i = at + 1;
    while (i < bytes.size() && bytes[i] >= 0x20 && bytes[i] <= 0x2F) ++i;
    if (i >= bytes.size() || bytes[i] != '[') continue;
    ++i;
    while (i < bytes.size() && bytes[i] >= 0x3C && bytes[i] <= 0x3F) ++i;
    int arguments = 1;
    long number = 0;
    for (; i < bytes.size(); ++i) {
      const char c = bytes[i];
      if (c >= '0' && c <= '9') {
        number = number * 10 + (c - '0');
        if (number > VtermGuard::kMaxNumber) __builtin_trap();
      } else if (c == ';' || c == ':') {
        number = 0;
        if (++arguments > VtermGuard::kMaxArguments) __builtin_trap();
      } else if ((c & 0xE0) != 0 && c != 0x7F) {
        break;  // the arguments end here; an inner control does not end them
      }
    }
  }
}

// A redraw is slow (cell by cell, read back by the capture reader): one an input at most.
void look_at(const resident::Model& model, uint8_t how, resident::Model* copy, bool* drawn_once) {
  switch (how & 3) {
    case 0:
      model.capture();
      break;
    case 1:  // the page as seeded from the capture is fuzz_capture's
      model.alternate();
      model.modes();
      break;
    case 2: {
      if ((how & 4) == 0 || *drawn_once) break;
      *drawn_once = true;
      const std::string drawn = model.redraw() + model.restore(false);
      copy->feed(drawn.data(), drawn.size());
      copy->cursor_row();
      break;
    }
    default:
      model.cursor_row();
      model.cursor_column();
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  resident::Model model(25, 80), copy(25, 80);
  VtermGuard guard;
  std::string guarded;
  bool drawn_once = false;
  for (size_t at = 0; at < size;) {
    const uint8_t op = data[at++];
    if (op >= 0xF0) {
      if (op >= 0xFC && at < size) {
        // A size from 1x1 to 32x160, as a terminal can be resized to.
        const uint8_t shape = data[at++];
        model.resize(1 + (shape & 0x1F), 1 + (shape >> 3) * 159 / 31);
      } else {
        look_at(model, op, &copy, &drawn_once);
      }
      continue;
    }
    const size_t length = std::min<size_t>(1 + (op & 0x3F), size - at);
    const char* piece = reinterpret_cast<const char*>(data + at);
    model.feed(piece, length);
    guard.feed(piece, length, &guarded);
    at += length;
  }
  // Settles what waits into the screen; a capture (slow, cell by cell) only where asked for.
  model.restore();
  check_guarded(guarded);
  return 0;
}
