// The BIOS services that tallix calls (video 10h, keyboard 16h) and the keyboard interrupt that
// fills the keyboard buffer.
#include "platform/pc/keyboard_layout.h"
#include "platform/pc/machine.h"

namespace pc {

namespace {

// The held-key queue stands for the keyboard controller's own small buffer.
constexpr size_t kMaxHeldKeys = 16;

uint16_t next_slot(uint16_t offset) {
  const uint16_t next = static_cast<uint16_t>(offset + 2);
  return next >= kBdaBufferEnd ? kBdaBufferStart : next;
}

bool buffer_empty() {
  return peekw(kBiosSegment, kBdaBufferHead) == peekw(kBiosSegment, kBdaBufferTail);
}

uint16_t take_head_key() {
  const uint16_t head = peekw(kBiosSegment, kBdaBufferHead);
  const uint16_t word = peekw(kBiosSegment, head);
  pokew(kBiosSegment, kBdaBufferHead, next_slot(head));
  return word;
}

void video_service(Regs& regs) {
  switch (high(regs.ax)) {
    case 0x0F:
      regs.ax = make_word(peekb(kBiosSegment, kBdaColumns), peekb(kBiosSegment, kBdaVideoMode));
      regs.bx = make_word(peekb(kBiosSegment, kBdaActivePage), low(regs.bx));
      break;
    case 0x12:
      // Only an EGA/VGA BIOS knows the call; a CGA's BIOS (or a mono one) leaves BL at 10h.
      if (low(regs.bx) == 0x10 && machine_kind() == MachineKind::vga_colour) {
        regs.bx = 0x0003;  // colour, 256 KB
        regs.cx = 0x0009;  // no feature bits, switches for an enhanced colour display
      }
      break;
    case 0x01:
      pokew(kBiosSegment, kBdaCursorShape, regs.cx);
      detail::machine().cursor_shapes.push_back(regs.cx);
      break;
    default:
      break;
  }
}

void keyboard_service(Regs& regs, bool* zero_flag) {
  FrontEnd* front = front_end();
  switch (high(regs.ax)) {
    case 0x00:
      if (buffer_empty() && front) front->wait_keys();
      regs.ax = buffer_empty() ? kKeyEsc : take_head_key();  // a buffer made unusable ends it
      break;
    case 0x01: {
      if (front) front->poll_keys();
      const bool none = buffer_empty();
      if (!none) regs.ax = peekw(kBiosSegment, peekw(kBiosSegment, kBdaBufferHead));
      if (zero_flag) *zero_flag = none;
      break;
    }
    case 0x02:
      regs.ax = make_word(high(regs.ax), peekb(kBiosSegment, kBdaKeyboardFlags));
      break;
    default:
      break;
  }
}

}  // namespace

// A key pulled one at a time arrives only when the buffer is empty, so that the flag byte's
// Shift bits belong to the key that is read next.
void FrontEnd::poll_keys() {
  KeyEvent key{};
  if (buffer_empty() && poll_key(key)) keyboard_interrupt(key.word, key.shift_bits);
}

void FrontEnd::wait_keys() {
  const KeyEvent key = wait_key();
  keyboard_interrupt(key.word, key.shift_bits);
}

namespace detail {

// The BIOS beeps for a key that does not fit; a burst of them, typed into a full buffer, beeps
// once.
bool drop_key() {
  Machine& m = machine();
  if (!m.dropping_keys) {
    m.dropping_keys = true;
    if (FrontEnd* front = front_end()) {
      front->speaker(true);
      front->speaker(false);
    }
  }
  return false;
}

bool deliver_key(const KeyEvent& key) {
  const uint8_t flags = peekb(kBiosSegment, kBdaKeyboardFlags);
  pokeb(kBiosSegment, kBdaKeyboardFlags,
        static_cast<uint8_t>((flags & 0xF0) | (key.shift_bits & 0x0F)));
  const uint16_t tail = peekw(kBiosSegment, kBdaBufferTail);
  const uint16_t new_tail = next_slot(tail);
  if (new_tail == peekw(kBiosSegment, kBdaBufferHead)) return drop_key();
  pokew(kBiosSegment, tail, key.word);
  pokew(kBiosSegment, kBdaBufferTail, new_tail);
  machine().dropping_keys = false;
  return true;
}

void deliver_held_keys() {
  Machine& m = machine();
  while (m.interrupts && !m.held_keys.empty()) {
    const KeyEvent key = m.held_keys.front();
    m.held_keys.pop_front();
    deliver_key(key);
  }
}

}  // namespace detail

bool keyboard_interrupt(uint16_t word, uint8_t shift_bits) {
  detail::Machine& m = detail::machine();
  const KeyEvent key{word, shift_bits};
  if (m.interrupts) return detail::deliver_key(key);
  if (m.held_keys.size() >= kMaxHeldKeys) return detail::drop_key();
  m.held_keys.push_back(key);
  return true;
}

// Keys held while interrupts are off go into the buffer at the next enable: they take room too.
bool keyboard_has_room() {
  const detail::Machine& m = detail::machine();
  const size_t slots = (kBdaBufferEnd - kBdaBufferStart) / 2;
  const size_t in_buffer =
      ((peekw(kBiosSegment, kBdaBufferTail) + (kBdaBufferEnd - kBdaBufferStart) -
        peekw(kBiosSegment, kBdaBufferHead)) %
       (kBdaBufferEnd - kBdaBufferStart)) /
      2;
  return in_buffer + m.held_keys.size() < slots - 1 && m.held_keys.size() < kMaxHeldKeys;
}

// The INT instruction clears the interrupt flag and IRET puts the caller's back; the keyboard
// BIOS enables interrupts while it works, so that keys can arrive while it waits.
void int86(uint8_t vector, Regs& regs, bool* zero_flag) {
  const uint16_t flags = save_flags();
  switch (vector) {
    case 0x10:
      video_service(regs);
      break;
    case 0x16:
      enable();
      keyboard_service(regs, zero_flag);
      break;
    default:
      break;
  }
  restore_flags(flags);
}

}  // namespace pc
