// What libvterm 0.1.4 cannot take, kept from it: the program's output passes through this guard
// before either libvterm of the model (its screen and its modes' parser) sees a byte of it.
//
// libvterm keeps 16 arguments of a control sequence (CSI) and writes a 17th past the end of its
// table: CSI 1;1;...;1 m with 17 of them, 17 empty fields or a 17-argument H crash it, and so
// does any CSI that begins after an Esc, inside a string (OSC, DCS) or after an Esc's
// intermediate, and with controls or Del among its arguments. Its numbers are a long that
// overflows past 18 digits, and a value from 2^31 on reads as its flag bits. A status request
// (DCS $ q) that it does not know, of two letters or more, makes it format its answer from
// memory it never set, and crash. Its other tables are bounded (leaders, intermediates, a DCS's
// command), and it takes strings in fragments, so a title megabytes long costs it nothing.
//
// Such a sequence is done as a terminal with a fixed table of arguments does it, in pieces
// libvterm takes: the looks (SGR) and the modes (SM, RM, DECSET, DECRST) are lists whose items
// act one after the other, so a long list becomes several sequences of at most 16 arguments,
// a colour's 38;2;r;g;b never cut in two; any other sequence keeps its first 16 arguments and
// loses the rest, as xterm's does past its own table. A number larger than kMaxNumber counts as
// kMaxNumber: no screen is that large. A sequence longer than kMaxHeld is no sequence a program
// means: it is dropped whole. A DCS string is dropped whole too, the controls inside it kept:
// all that libvterm does with one is answer a request, and the model's answers go nowhere (the
// user's terminal answers the program). A repeat (REP) goes through only right after a plain
// ASCII character on the screen (not in a title): libvterm loops for ever on one with nothing of
// a width before it. A control sequence left out leaves a string terminator in its place, which
// ends a string it stood in as its Esc would have. The C1 controls written as UTF-8 characters
// (U+0080 to U+009F) are left out of the text: libvterm gives them a width of -1, and moves a
// negative count of cells for one in insert mode.
#pragma once

#include <cstddef>
#include <string>

namespace resident {

class VtermGuard {
 public:
  // Appends to *out what libvterm can take of these bytes. A control sequence not finished yet
  // is held back for the next call; every other byte goes out as it comes.
  void feed(const char* bytes, size_t length, std::string* out);

  static constexpr int kMaxArguments = 16;  // libvterm's CSI_ARGS_MAX
  static constexpr long kMaxNumber = 65535;
  static constexpr size_t kMaxHeld = 4096;

 private:
  enum class State {
    text,        // outside any sequence
    escape,      // after an Esc and its intermediates, held_ holds them
    csi,         // inside a control sequence, held_ holds it from its Esc
    discarding,  // inside a sequence too long to hold: dropped up to its final byte
    dcs,         // inside a DCS string: dropped up to its end
  };
  size_t take_text(const char* bytes, size_t length, std::string* out);
  void take_escape(unsigned char byte, std::string* out);
  void take_csi(unsigned char byte, std::string* out);
  void take_discarded(unsigned char byte, std::string* out);
  void take_dcs(unsigned char byte, std::string* out);
  void note_text(const char* text, size_t length);
  void append_without_c1(const char* bytes, size_t length, std::string* out);
  void append_byte(unsigned char byte, std::string* out);

  State state_ = State::text;
  std::string held_;
  size_t introducer_ = 0;     // the length of held_'s Esc, intermediates and [
  bool after_ascii_ = false;  // the last byte out is text, a character of plain ASCII
  bool in_string_ = false;    // the text now going out is a string's (an OSC's, say)
  bool held_c2_ = false;      // a C2h of the text waits: it may begin a C1 control
};

// The control sequence in `sequence` (Esc, any intermediates, [, its body and final byte) as
// libvterm can take it, appended to *out.
void append_guarded_csi(const std::string& sequence, size_t introducer, std::string* out);

}  // namespace resident
