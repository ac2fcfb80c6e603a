// What stands behind the PC: the display, the keyboard and the speaker. platform/term implements
// it over a real terminal; the headless twin implements it for tests.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pc {

struct KeyEvent {
  uint16_t word;       // BIOS keystroke word: scan code high, character low
  uint8_t shift_bits;  // flag-byte bits 0-3 (Shift, Ctrl, Alt) held with this key
};

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;
  // A key that is ready now, without blocking; false when none is.
  virtual bool poll_key(KeyEvent& key) = 0;
  // Shows what changed, then blocks until a key comes (using no CPU). When no key can ever come
  // (end of input), returns Esc (011Bh) so that every tool can end.
  virtual KeyEvent wait_key() = 0;
  // The program is in a busy wait that has run the emulated clock to clock_ns: show what changed
  // and keep real time from running behind the emulated clock.
  virtual void pace(uint64_t clock_ns) = 0;
  // The speaker was switched on or off (port 61h bits 0 and 1).
  virtual void speaker(bool on) = 0;
  // DOS console output (already written into the page by the PC).
  virtual void console_output(const char* text, size_t length) = 0;
};

}  // namespace pc
