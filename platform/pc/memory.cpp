// Real-mode memory: 1 MiB addressed as segment:offset, wrapping at 20 bits as an 8086 does.
#include "platform/pc/machine.h"

namespace pc {

namespace {

uint32_t linear(uint16_t segment, uint16_t offset) {
  return (static_cast<uint32_t>(segment) * 16 + offset) & (detail::kMemoryBytes - 1);
}

}  // namespace

uint8_t peekb(uint16_t segment, uint16_t offset) {
  return detail::machine().memory[linear(segment, offset)];
}

void pokeb(uint16_t segment, uint16_t offset, uint8_t value) {
  detail::machine().memory[linear(segment, offset)] = value;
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
