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
  // The keyboard's side of the BIOS keyboard services, called when the program checks for a key
  // (poll_keys) and when it reads one from an empty buffer (wait_keys). A front end that has keys
  // as they come in moves them into the BIOS buffer itself (pc::keyboard_interrupt) while it has
  // room (pc::keyboard_has_room), holding the rest back so that none is lost; the defaults hand
  // one key at a time, from poll_key when the buffer is empty and from wait_key.
  // poll_keys takes only what is ready now, without blocking.
  virtual void poll_keys();
  // wait_keys shows what changed, then blocks (using no CPU) until a key is in the buffer. When
  // no key can ever come (end of input), Esc (011Bh) is put there, so that every tool can end.
  virtual void wait_keys();
  // A key that is ready now, without blocking; false when none is.
  virtual bool poll_key(KeyEvent&) { return false; }
  // Shows what changed, then blocks until a key comes; Esc when none ever can.
  virtual KeyEvent wait_key() { return KeyEvent{0x011B, 0}; }
  // The program is in a busy wait that has run the emulated clock to clock_ns: show what changed
  // and keep real time from running behind the emulated clock.
  virtual void pace(uint64_t clock_ns) = 0;
  // The speaker was switched on or off (port 61h bits 0 and 1).
  virtual void speaker(bool on) = 0;
  // DOS console output (already written into the page by the PC).
  virtual void console_output(const char* text, size_t length) = 0;
};

}  // namespace pc
