// libFuzzer target: the key decoder over any terminal input, arriving in pieces. The first byte
// says how long each piece is and after which pieces the input pauses (the decoder then takes
// an unfinished sequence as it stands); the keys that come out must be words a PC gives, and
// nothing may be left over at the end.
#include <cstddef>
#include <cstdint>

#include "platform/term/key_decoder.h"

namespace {

void decode_all(tty::KeyDecoder& decoder, bool num_lock, bool pause) {
  pc::KeyEvent key{};
  for (;;) {
    tty::KeyDecoder::Result result = decoder.next(num_lock, false, &key);
    if (result == tty::KeyDecoder::Result::again && pause) {
      result = decoder.next(num_lock, true, &key);
    }
    if (result != tty::KeyDecoder::Result::key) return;
    if (key.shift_bits & 0xF0) __builtin_trap();  // only Shift, Ctrl and Alt are held with a key
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static tty::KeyDecoder xterm("xterm");
  static tty::KeyDecoder linux_console("linux");
  const uint8_t shape = data[0];
  const size_t piece = (shape & 0x0F) + 1u;
  const bool num_lock = (shape & 0x10) != 0;
  tty::KeyDecoder& decoder = (shape & 0x20) ? linux_console : xterm;
  size_t count = 0;
  for (size_t at = 1; at < size; at += piece, ++count) {
    const size_t length = size - at < piece ? size - at : piece;
    decoder.push(reinterpret_cast<const char*>(data + at), length);
    decode_all(decoder, num_lock, ((shape >> 6) & count) != 0);
  }
  decode_all(decoder, num_lock, true);
  // Every byte is a key or dropped once no more come: nothing is carried into the next input.
  if (decoder.has_pending()) __builtin_trap();
  return 0;
}
