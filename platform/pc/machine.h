// The machine's state, shared by the files of platform/pc and by nothing else.
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "platform/pc/front_end.h"
#include "platform/pc/pc.h"
#include "platform/pc/text_page.h"

namespace pc::detail {

constexpr uint32_t kMemoryBytes = 1u << 20;

// What start() sets back: each field's default here is its value at start-up.
struct MachineState {
  MachineKind kind = MachineKind::vga_colour;
  FrontEnd* front_end = nullptr;

  // Where the configured adapter's text page lies in memory, and which of its cells were stored
  // to since the page was seeded.
  uint32_t page_linear = 0;
  WrittenCells written;

  bool interrupts = true;
  std::deque<KeyEvent> held_keys;  // typed while interrupts were off
  bool dropping_keys = false;      // the last key did not fit: the BIOS has beeped for it

  uint16_t control87 = 0x1332;

  // Ports.
  uint8_t port61 = 0x30;
  bool speaker_on = false;
  std::vector<PortAccess> port_log;
  uint8_t timer2_access = 0;  // 43h's access bits for channel 2: 1 low, 2 high, 3 low then high
  bool timer2_high_next = false;
  uint8_t timer2_low = 0;
  uint16_t timer2_divisor = 0;
  uint32_t status_reads = 0;
  bool status_bit_seen = true;  // so that the very first read showing 1 is no retrace start
  uint64_t retrace_starts = 0;

  // The emulated clock.
  uint64_t clock_ns = 0;
  uint64_t paced_at_ns = 0;

  std::vector<uint16_t> cursor_shapes;  // every CX given to 10h/01h since start
};

// The memory stands apart: start() clears it in place, too large to build anew.
struct Machine : MachineState {
  uint8_t memory[kMemoryBytes];
};

// The one machine, reached without a call: a busy wait steps the clock some 15000 times for each
// key's flash, and a paste's keys are worked off no faster than those steps.
extern Machine the_machine;
inline Machine& machine() {
  return the_machine;
}

// Puts a key into the BIOS buffer at the tail and sets the shift bits (interrupts are on).
bool deliver_key(const KeyEvent& key);
// A key that does not fit: the first of a burst beeps. Returns false.
bool drop_key();
// Hands out the keys held while interrupts were off.
void deliver_held_keys();

}  // namespace pc::detail
