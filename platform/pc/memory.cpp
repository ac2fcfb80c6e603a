// Real-mode memory: 1 MiB addressed as segment:offset, wrapping at 20 bits as an 8086 does.
#include "platform/pc/machine.h"

namespace pc {

namespace {

uint32_t linear(uint16_t segment, uint16_t offset) {
  return (static_cast<uint32_t>(segment) * 16 + offset) & (detail::kMemoryBytes - 1);
}

// A store into the text page marks its cell written, whatever it stores: the front end draws a
// written cell in the PC's colours and an unwritten one as the screen under the program showed it.
void note_write(detail::Machine& m, uint32_t at) {
  const uint32_t into_page = at - m.page_linear;  // wraps to a large value below the page
  if (into_page < static_cast<uint32_t>(kPageBytes)) m.written.set(into_page / 2);
}

}  // namespace

uint8_t peekb(uint16_t segment, uint16_t offset) {
  return detail::machine().memory[linear(segment, offset)];
}

void pokeb(uint16_t segment, uint16_t offset, uint8_t value) {
  detail::Machine& m = detail::machine();
  const uint32_t at = linear(segment, offset);
  m.memory[at] = value;
  note_write(m, at);
}

// A word at offset FFFFh takes its high byte from offset 0 of the same segment, as on an 8086.
uint16_t peekw(uint16_t segment, uint16_t offset) {
  return make_word(peekb(segment, static_cast<uint16_t>(offset + 1)), peekb(segment, offset));
}

void pokew(uint16_t segment, uint16_t offset, uint16_t value) {
  pokeb(segment, offset, low(value));
  pokeb(segment, static_cast<uint16_t>(offset + 1), high(value));
}

}  // namespace pc
