// The PC as tallix sees it: real-mode memory (the BIOS data area and video memory), the BIOS video
// and keyboard services reached with a register block, I/O ports, the interrupt flag, the x87
// control word and a busy step that runs an emulated clock at an original PC's pace.
//
// There is one machine per process. pc_start configures it and attaches the front end that stands
// for the display, the keyboard and the speaker (platform/term, or the headless twin in tests).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/pc/text_page.h"

namespace pc {

class FrontEnd;

enum class MachineKind {
  vga_colour,  // mode 3, an EGA/VGA BIOS answers 10h/12h: no retrace waiting
  cga_colour,  // mode 3, no EGA BIOS: retrace waiting at 3DAh
  mono,        // mode 7, text page at B000:0000, retrace waiting at 3BAh
};

// Clears memory, sets up the BIOS data area for the kind (video mode, 80 columns, cursor shape
// 0607h, empty keyboard buffer, flags 0), fills the text page with blanks in 07h, enables
// interrupts, sets the x87 control word to 1332h, clears the port log, and attaches the front end.
void start(MachineKind kind, FrontEnd* front_end);
MachineKind machine_kind();
FrontEnd* front_end();
// Attaches another front end, or none (nullptr: waits for a key answer Esc, nothing is shown).
void set_front_end(FrontEnd* front_end);

// ---- Real-mode memory: segment:offset as 20-bit addresses (1 MiB, wrapping like an 8086).
uint8_t peekb(uint16_t segment, uint16_t offset);
void pokeb(uint16_t segment, uint16_t offset, uint8_t value);
uint16_t peekw(uint16_t segment, uint16_t offset);  // little-endian
void pokew(uint16_t segment, uint16_t offset, uint16_t value);

constexpr uint16_t kBiosSegment = 0x0040;
constexpr uint16_t kVideoSegment = 0xB000;
// The BIOS data area's fields that the machine keeps (offsets in segment 0040h).
constexpr uint16_t kBdaKeyboardFlags = 0x17;
constexpr uint16_t kBdaBufferHead = 0x1A;
constexpr uint16_t kBdaBufferTail = 0x1C;
constexpr uint16_t kBdaBufferStart = 0x1E;  // 16 word slots up to 3Dh
constexpr uint16_t kBdaBufferEnd = 0x3E;
constexpr uint16_t kBdaVideoMode = 0x49;
constexpr uint16_t kBdaColumns = 0x4A;
constexpr uint16_t kBdaPageSize = 0x4C;     // bytes of one display page
constexpr uint16_t kBdaCursorPos = 0x50;    // page 0: low byte column, high byte row
constexpr uint16_t kBdaCursorShape = 0x60;  // the CX of the last 10h/01h
constexpr uint16_t kBdaActivePage = 0x62;
constexpr uint16_t kBdaCrtcPort = 0x63;     // the CRT controller's index port
constexpr uint16_t kBdaBufferFirst = 0x80;  // the buffer's bounds as the BIOS keeps them
constexpr uint16_t kBdaBufferLast = 0x82;
constexpr uint16_t kBdaRowsLessOne = 0x84;
constexpr uint16_t kMonoPage = 0x0000;  // offsets of the text page in segment B000h
constexpr uint16_t kColourPage = 0x8000;

// Keyboard flag bits at 0040:0017.
constexpr uint8_t kRightShift = 0x01, kLeftShift = 0x02, kCtrl = 0x04, kAlt = 0x08;
constexpr uint8_t kNumLock = 0x20, kCapsLock = 0x40;

// The offset of the text page for the configured machine.
uint16_t text_page_offset();

// ---- BIOS services through a register block.
struct Regs {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
};
inline uint8_t high(uint16_t w) {
  return static_cast<uint8_t>(w >> 8);
}
inline uint8_t low(uint16_t w) {
  return static_cast<uint8_t>(w & 0xFF);
}
inline uint16_t make_word(uint8_t hi, uint8_t lo) {
  return static_cast<uint16_t>(hi << 8 | lo);
}

// Interrupt 10h: AH 0Fh (AL mode, AH columns, BH page), 12h with BL 10h (an EGA/VGA answers BH 0
// colour or 1 mono, BL 3, CX its switches; a CGA leaves BL 10h), 01h (CH start, CL end line; kept
// at 0040:0060). Interrupt 16h: AH 00h waits for a key and removes it, AX the word; AH 01h leaves
// it in the buffer and returns the word with zero_flag clear, or zero_flag set when none waits.
// Other vectors or functions leave the registers as they were.
void int86(uint8_t vector, Regs& regs, bool* zero_flag = nullptr);
// Every CX handed to 10h/01h since start, in order (the cursor shapes the program set).
const uint16_t* cursor_shape_log(size_t* count);

// The keyboard "interrupt": a key from the front end enters the BIOS buffer at the tail, and the
// flag byte's Shift, Ctrl and Alt bits become shift_bits (bits 0-3), as the BIOS handler does.
// While interrupts are disabled the key is held and delivered by the next enable. Returns false
// when the buffer (15 keys) was full and the key was dropped; the first key dropped after one
// that fitted beeps the speaker (through the front end), as the BIOS does.
bool keyboard_interrupt(uint16_t word, uint8_t shift_bits);
// Whether a key given to keyboard_interrupt now would be kept: a front end that has more keys
// than fit holds them back until this is true, so that none is lost.
bool keyboard_has_room();

// ---- I/O ports: 3BAh/3DAh CRT status (bit 0 comes and goes), 42h/43h timer channel 2, 61h.
uint8_t inportb(uint16_t port);
void outportb(uint16_t port, uint8_t value);

struct PortAccess {
  uint16_t port;
  uint8_t value;
  bool write;
  friend bool operator==(const PortAccess&, const PortAccess&) = default;
};
// Every access to 42h, 43h and 61h, in order (status-port reads are only counted, see below).
const PortAccess* port_log(size_t* count);
void clear_port_log();
// How many times a read of the CRT status port saw bit 0 go from 0 to 1: one per retrace wait.
uint64_t retrace_starts_seen();
uint16_t timer2_divisor();  // the last count loaded into channel 2 (low byte, then high byte)

// ---- The interrupt flag.
void disable();  // cli
void enable();   // sti: delivers keys held while interrupts were off
bool interrupts_enabled();
uint16_t save_flags();               // pushf: bit 9 is the interrupt flag
void restore_flags(uint16_t flags);  // popf

// ---- The x87 control word (emulated: the host arithmetic never traps whatever it says).
uint16_t control87();
void set_control87(uint16_t word);

// ---- The emulated clock. One busy step is one pass of a tight countdown loop on an original PC.
constexpr uint64_t kBusyStepNs = 3600;
void busy_step();
uint64_t clock_ns();

// ---- DOS console output for tallix: written into the page at the BIOS cursor as teletype output
// (CR, LF, BS and BEL act; the page scrolls at the bottom) and handed to the front end as is.
void tty_write(const char* text, size_t length);
int con_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace pc
