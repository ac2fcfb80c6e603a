// The one machine of the process: start-up, the interrupt flag, the x87 control word and the
// emulated clock.
#include "platform/pc/machine.h"

#include <cstring>

namespace pc {

namespace detail {

Machine the_machine;

}  // namespace detail

namespace {

// A busy wait hands the front end the clock once per emulated millisecond: often enough for a
// key flash to show, seldom enough to cost nothing.
constexpr uint64_t kPaceEveryNs = 1000000;

// Goes through pokeb and pokew at segment 0040h, so these bytes read back like any other memory.
void set_up_bios_data_area(MachineKind kind) {
  const bool mono = kind == MachineKind::mono;
  pokeb(kBiosSegment, kBdaVideoMode, mono ? 7 : 3);
  pokew(kBiosSegment, kBdaColumns, kTextColumns);
  pokew(kBiosSegment, kBdaPageSize, 4096);
  pokew(kBiosSegment, kBdaCursorPos, 0);
  pokew(kBiosSegment, kBdaCursorShape, 0x0607);
  pokeb(kBiosSegment, kBdaActivePage, 0);
  pokew(kBiosSegment, kBdaCrtcPort, mono ? 0x3B4 : 0x3D4);
  pokeb(kBiosSegment, kBdaRowsLessOne, kTextRows - 1);
  pokeb(kBiosSegment, kBdaKeyboardFlags, 0);
  // Head equal to tail means an empty keyboard buffer.
  pokew(kBiosSegment, kBdaBufferHead, kBdaBufferStart);
  pokew(kBiosSegment, kBdaBufferTail, kBdaBufferStart);
  pokew(kBiosSegment, kBdaBufferFirst, kBdaBufferStart);
  pokew(kBiosSegment, kBdaBufferLast, kBdaBufferEnd);
}

void blank_text_page() {
  load_text_page(filled_text_page(' ', 0x07));
}

}  // namespace

// The kind and page_linear must be set before the page is blanked: text_page_offset() picks the
// page by kind, and each store is matched against page_linear.
void start(MachineKind kind, FrontEnd* front_end) {
  detail::Machine& m = detail::machine();
  std::memset(m.memory, 0, sizeof m.memory);
  // Assigns the base part alone, which resets every field to its default and leaves the megabyte
  // of memory out of the copy.
  static_cast<detail::MachineState&>(m) = detail::MachineState{};
  m.kind = kind;
  // For a colour machine B0000h + 8000h = B8000h; for mono B0000h.
  m.page_linear = static_cast<uint32_t>(kVideoSegment) * 16 + text_page_offset();
  m.front_end = front_end;
  set_up_bios_data_area(kind);
  blank_text_page();
  // Blanking stored to all 2000 cells and so marked them written; this clears the marks.
  forget_writes();
}

MachineKind machine_kind() {
  return detail::machine().kind;
}
FrontEnd* front_end() {
  return detail::machine().front_end;
}
void set_front_end(FrontEnd* front_end) {
  detail::machine().front_end = front_end;
}

uint16_t text_page_offset() {
  return detail::machine().kind == MachineKind::mono ? kMonoPage : kColourPage;
}

void disable() {
  detail::machine().interrupts = false;
}

void enable() {
  detail::machine().interrupts = true;
  // Comes after the flag is set, because keys are delivered with interrupts on.
  detail::deliver_held_keys();
}

bool interrupts_enabled() {
  return detail::machine().interrupts;
}

uint16_t save_flags() {
  return detail::machine().interrupts ? 0x0202 : 0x0002;
}

// Looks at bit 9 alone. Going through enable() hands out the held keys, and a nested save and
// restore leaves interrupts off until the outer one ends.
void restore_flags(uint16_t flags) {
  if (flags & 0x0200) {
    enable();
  } else {
    disable();
  }
}

uint16_t control87() {
  return detail::machine().control87;
}
void set_control87(uint16_t word) {
  detail::machine().control87 = word;
}

void busy_step() {
  detail::Machine& m = detail::machine();
  m.clock_ns += kBusyStepNs;
  // At 3600 ns a step this holds on every 278th step, after 1,000,800 ns; the excess over a
  // millisecond is not carried forward.
  if (m.clock_ns - m.paced_at_ns >= kPaceEveryNs) {
    m.paced_at_ns = m.clock_ns;
    if (m.front_end) m.front_end->pace(m.clock_ns);
  }
}

uint64_t clock_ns() {
  return detail::machine().clock_ns;
}

// The pointer reaches into the live vector, so a later cursor shape or start() can invalidate it.
const uint16_t* cursor_shape_log(size_t* count) {
  const detail::Machine& m = detail::machine();
  if (count) *count = m.cursor_shapes.size();
  return m.cursor_shapes.data();
}

}  // namespace pc
