// The I/O ports tallix uses: the CRT status ports with their retrace bit, the timer's channel 2
// and port 61h that gates the speaker.
#include "platform/pc/machine.h"

namespace pc {

namespace {

// The port log keeps the latest accesses; a long run drops the oldest half when it fills.
constexpr size_t kPortLogLimit = 1 << 16;

// The retrace bit's rhythm in status-port reads: set for two reads, clear for three. Any wait
// for either edge ends within a few reads.
constexpr uint32_t kRetraceReads = 2, kRhythmReads = 5;

void log_access(uint16_t port, uint8_t value, bool write) {
  std::vector<PortAccess>& log = detail::machine().port_log;
  if (log.size() >= kPortLogLimit) log.erase(log.begin(), log.begin() + kPortLogLimit / 2);
  log.push_back(PortAccess{port, value, write});
}

uint16_t own_status_port() {
  return machine_kind() == MachineKind::mono ? 0x3BA : 0x3DA;
}

uint8_t read_status() {
  detail::Machine& m = detail::machine();
  const bool retrace = m.status_reads % kRhythmReads < kRetraceReads;
  ++m.status_reads;
  if (retrace && !m.status_bit_seen) ++m.retrace_starts;
  m.status_bit_seen = retrace;
  return retrace ? 0x01 : 0x00;
}

void write_timer_control(uint8_t value) {
  detail::Machine& m = detail::machine();
  if ((value >> 6) != 2) return;  // another channel, or the read-back command
  const uint8_t access = (value >> 4) & 3;
  if (access == 0) return;  // latching the count changes nothing here
  m.timer2_access = access;
  m.timer2_high_next = access == 2;
}

void write_timer2(uint8_t value) {
  detail::Machine& m = detail::machine();
  if (m.timer2_access == 3 && !m.timer2_high_next) {
    m.timer2_low = value;
    m.timer2_high_next = true;
  } else if (m.timer2_access == 1) {
    m.timer2_divisor = value;
  } else {
    const uint8_t low_byte = m.timer2_access == 3 ? m.timer2_low : 0;
    m.timer2_divisor = make_word(value, low_byte);
    m.timer2_high_next = m.timer2_access == 2;
  }
}

void write_port61(uint8_t value) {
  detail::Machine& m = detail::machine();
  m.port61 = value;
  const bool on = (value & 3) == 3;
  if (on == m.speaker_on) return;
  m.speaker_on = on;
  if (m.front_end) m.front_end->speaker(on);
}

}  // namespace

uint8_t inportb(uint16_t port) {
  detail::Machine& m = detail::machine();
  uint8_t value = 0xFF;
  switch (port) {
    case 0x3BA:
    case 0x3DA:
      return port == own_status_port() ? read_status() : 0xFF;  // no adapter answers there
    case 0x42:
      value = m.timer2_high_next ? high(m.timer2_divisor) : low(m.timer2_divisor);
      break;
    case 0x61:
      value = m.port61;
      break;
    case 0x43:
      break;
    default:
      return value;
  }
  log_access(port, value, false);
  return value;
}

void outportb(uint16_t port, uint8_t value) {
  switch (port) {
    case 0x43:
      log_access(port, value, true);
      write_timer_control(value);
      break;
    case 0x42:
      log_access(port, value, true);
      write_timer2(value);
      break;
    case 0x61:
      log_access(port, value, true);
      write_port61(value);
      break;
    default:
      break;
  }
}

const PortAccess* port_log(size_t* count) {
  const std::vector<PortAccess>& log = detail::machine().port_log;
  if (count) *count = log.size();
  return log.data();
}

void clear_port_log() {
  detail::machine().port_log.clear();
}
uint64_t retrace_starts_seen() {
  return detail::machine().retrace_starts;
}
uint16_t timer2_divisor() {
  return detail::machine().timer2_divisor;
}

}  // namespace pc
