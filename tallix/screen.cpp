// Text screen, keyboard and speaker services: video memory written directly (waiting for the
// retrace where the adapter needs it), the BIOS keyboard buffer and flag byte, and the speaker.
#include "tallix/screen.h"

#include <cstdlib>
#include <vector>

#include "platform/pc/pc.h"

adapter_record adapter_state = ADAPTER_AT_START;

const uint16_t cursor_shapes[6] = {0x0707, 0x0607, 0x0407, 0x0008, 0x2000, 0x0303};

namespace {

constexpr uint16_t DISPLAY_ENABLE_BIT = 0x01;
// A status port that never changes (no adapter there) would hold a wait for ever: a retrace
// comes within a few hundred reads on any adapter, so a wait gives up long after that.
constexpr long MAX_STATUS_READS = 1L << 20;
constexpr uint16_t ROW_WORDS = pc::kTextColumns;  // a cell is a word: character, attribute
constexpr int CHUNKS = 4;
constexpr int SCREEN_ROWS = pc::kTextRows;
constexpr uint32_t LOOP_PASSES_PER_DURATION = 2900;
constexpr uint32_t TIMER_CLOCK = 1331000;
constexpr uint16_t LOWEST_TONE = 21;  // below it the divisor no longer fits in 16 bits

uint16_t video_position;  // offset in segment B000h where write_cell puts the next cell

uint16_t cell_offset(int16_t column, int16_t row) {
  return static_cast<uint16_t>(adapter_state.screen_base + pc::cell_offset(column, row));
}

bool retrace_bit() {
  return pc::inportb(adapter_state.status_port) & DISPLAY_ENABLE_BIT;
}

// Returns with interrupts disabled when it waited, so that the write that follows falls inside
// the retrace interval it found.
void wait_retrace() {
  if (adapter_state.no_retrace_wait == 1) return;
  for (long reads = 0; retrace_bit() && reads < MAX_STATUS_READS; ++reads) {
  }
  pc::disable();
  for (long reads = 0; !retrace_bit() && reads < MAX_STATUS_READS; ++reads) {
  }
}

void guarded_pokeb(uint16_t offset, uint8_t value) {
  wait_retrace();
  pc::pokeb(pc::kVideoSegment, offset, value);
  pc::enable();
}

void write_cell(uint8_t character) {
  guarded_pokeb(video_position, character);
  guarded_pokeb(static_cast<uint16_t>(video_position + 1), adapter_state.draw_attr);
  video_position = static_cast<uint16_t>(video_position + 2);
}

// The copies move words in four chunks, each inside its own retrace interval.
void copy_from_screen(int16_t rows, uint8_t* destination) {
  const uint16_t chunk_words = static_cast<uint16_t>(rows * ROW_WORDS / CHUNKS);
  uint16_t source = adapter_state.screen_base;
  for (int chunk = 0; chunk < CHUNKS; ++chunk) {
    wait_retrace();
    for (uint16_t i = 0; i < chunk_words; ++i) {
      const uint16_t word = pc::peekw(pc::kVideoSegment, source);
      *destination++ = pc::low(word);
      *destination++ = pc::high(word);
      source = static_cast<uint16_t>(source + 2);
    }
    pc::enable();
  }
}

void copy_to_screen(int16_t rows, const uint8_t* source) {
  const uint16_t chunk_words = static_cast<uint16_t>(rows * ROW_WORDS / CHUNKS);
  uint16_t destination = adapter_state.screen_base;
  for (int chunk = 0; chunk < CHUNKS; ++chunk) {
    wait_retrace();
    for (uint16_t i = 0; i < chunk_words; ++i) {
      pc::pokew(pc::kVideoSegment, destination, pc::make_word(source[1], source[0]));
      source += 2;
      destination = static_cast<uint16_t>(destination + 2);
    }
    pc::enable();
  }
}

// Every block taken stays reachable until the program ends: no operation releases one.
std::vector<saved_screen>& saved_blocks() {
  static std::vector<saved_screen>* blocks = new std::vector<saved_screen>;
  return *blocks;
}

}  // namespace

void reset_screen_state() {
  adapter_state = ADAPTER_AT_START;
  video_position = 0;
}

int16_t detect_adapter() {
  pc::enable();
  pc::Regs mode;
  mode.ax = 0x0F00;
  pc::int86(0x10, mode);
  adapter_state.screen_base = pc::kMonoPage;
  adapter_state.status_port = 0x3BA;
  adapter_state.no_retrace_wait = 0;
  if (pc::low(mode.ax) & 4) return 0;
  adapter_state.screen_base = pc::kColourPage;
  adapter_state.status_port = 0x3DA;
  pc::Regs ega;
  ega.ax = 0x1200;
  ega.bx = 0x0010;
  pc::int86(0x10, ega);
  if (pc::low(ega.bx) != 0x10) adapter_state.no_retrace_wait = 1;
  return 0;
}

void put_text(int16_t column, int16_t row, const char* text, int16_t attr) {
  adapter_state.draw_attr = static_cast<uint8_t>(attr);
  video_position = cell_offset(column, row);
  for (; *text; ++text) write_cell(static_cast<uint8_t>(*text));
}

void put_repeat(int16_t column, int16_t row, int16_t count, int16_t character, int16_t attr) {
  adapter_state.draw_attr = static_cast<uint8_t>(attr);
  video_position = cell_offset(column, row);
  for (int16_t i = 0; i < count; ++i) write_cell(static_cast<uint8_t>(character));
}

// One wait for the whole run: the first attribute falls in the retrace, the rest follow at once.
void paint_attr(int16_t column, int16_t row, int16_t count, int16_t attr) {
  if (count < 1) return;
  uint16_t offset = static_cast<uint16_t>(cell_offset(column, row) + 1);
  guarded_pokeb(offset, static_cast<uint8_t>(attr));
  for (int16_t i = 1; i < count; ++i) {
    offset = static_cast<uint16_t>(offset + 2);
    pc::pokeb(pc::kVideoSegment, offset, static_cast<uint8_t>(attr));
  }
}

saved_screen save_screen() {
  auto block = static_cast<saved_screen>(std::calloc(1, SAVED_SCREEN_BYTES));
  if (!block) return nullptr;
  saved_blocks().push_back(block);
  block[0] = SCREEN_ROWS;
  block[1] = 0;
  copy_from_screen(SCREEN_ROWS, block + 2);
  return block;
}

// The row count is trusted no further than the block holds.
void restore_screen(saved_screen block) {
  if (!block) return;
  int16_t rows = static_cast<int16_t>(block[0] | block[1] << 8);
  constexpr int16_t MAX_ROWS = (SAVED_SCREEN_BYTES - 2) / pc::kRowBytes;
  if (rows < 0 || rows > MAX_ROWS) rows = MAX_ROWS;
  copy_to_screen(rows, block + 2);
}

void set_cursor_shape(int16_t index) {
  if (index < 0 || index > 5) return;
  pc::Regs regs;
  regs.ax = 0x0100;
  regs.cx = cursor_shapes[index];
  pc::int86(0x10, regs);
}

uint16_t peek_key() {
  pc::enable();
  pc::Regs regs;
  regs.ax = 0x0100;
  bool none = true;
  pc::int86(0x16, regs, &none);
  return none ? 0 : regs.ax;
}

uint16_t read_key() {
  pc::Regs regs;
  regs.ax = 0x0000;
  pc::int86(0x16, regs);
  const uint8_t character = pc::low(regs.ax);
  return character != 0 ? character : regs.ax;
}

int16_t push_key(int16_t at_front, uint8_t character, uint8_t scan_code) {
  const uint16_t flags = pc::save_flags();
  pc::disable();
  const uint16_t word = pc::make_word(scan_code, character);
  const uint16_t head = pc::peekw(pc::kBiosSegment, pc::kBdaBufferHead);
  const uint16_t tail = pc::peekw(pc::kBiosSegment, pc::kBdaBufferTail);
  int16_t full = 1;
  if (at_front) {
    uint16_t new_head = static_cast<uint16_t>(head - 2);
    if (new_head < pc::kBdaBufferStart) new_head = pc::kBdaBufferEnd - 2;
    if (new_head != tail) {
      pc::pokew(pc::kBiosSegment, new_head, word);
      pc::pokew(pc::kBiosSegment, pc::kBdaBufferHead, new_head);
      full = 0;
    }
  } else {
    uint16_t new_tail = static_cast<uint16_t>(tail + 2);
    if (new_tail >= pc::kBdaBufferEnd) new_tail = pc::kBdaBufferStart;
    if (new_tail != head) {
      pc::pokew(pc::kBiosSegment, tail, word);
      pc::pokew(pc::kBiosSegment, pc::kBdaBufferTail, new_tail);
      full = 0;
    }
  }
  pc::restore_flags(flags);
  return full;
}

int16_t shift_flags_test(uint8_t mask) {
  pc::disable();
  const uint8_t flags = pc::peekb(pc::kBiosSegment, pc::kBdaKeyboardFlags);
  pc::enable();
  return (flags & mask) ? 1 : 0;
}

void set_num_lock(int16_t mode) {
  pc::disable();
  uint8_t flags = pc::peekb(pc::kBiosSegment, pc::kBdaKeyboardFlags);
  if (mode & 0xFF) {
    flags |= pc::kNumLock;
  } else {
    flags ^= pc::kNumLock;
  }
  pc::pokeb(pc::kBiosSegment, pc::kBdaKeyboardFlags, flags);
  pc::enable();
}

void speaker_tone(uint16_t duration, uint16_t tone) {
  if (tone < LOWEST_TONE) tone = LOWEST_TONE;
  pc::outportb(0x43, 0xB6);  // channel 2, low byte then high byte, square wave, binary
  const uint16_t divisor = static_cast<uint16_t>(TIMER_CLOCK / tone);
  pc::outportb(0x42, pc::low(divisor));
  pc::outportb(0x42, pc::high(divisor));
  const uint8_t gate = pc::inportb(0x61);
  pc::outportb(0x61, gate | 0x03);
  const uint32_t passes = duration * LOOP_PASSES_PER_DURATION;
  for (uint32_t i = 0; i < passes; ++i) pc::busy_step();
  pc::outportb(0x61, gate);
}

void beep() {
  speaker_tone(5, 649);
}
