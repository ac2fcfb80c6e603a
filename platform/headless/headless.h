// The headless twin of the terminal front end, for tests: scripted keys with their shift state,
// the page, cursor, data area and port traffic readable, and it never sleeps.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "platform/pc/front_end.h"
#include "platform/pc/pc.h"

namespace pc {

class Headless : public FrontEnd {
 public:
  // Starts the machine with this front end attached.
  explicit Headless(MachineKind kind = MachineKind::vga_colour);
  // Detaches itself from the machine, which then has no front end.
  ~Headless() override;
  Headless(const Headless&) = delete;
  Headless& operator=(const Headless&) = delete;

  // Scripts a key that the user types while the program waits: wait_key hands them out in order.
  // poll_key never does, so a key is waiting at start only when a test puts it into the BIOS
  // buffer itself (pc::keyboard_interrupt).
  void key(uint16_t word, uint8_t shift_bits = 0);
  // Scripts each character as the key that types it (Shift set for upper case and shifted signs).
  void type(const std::string& text);
  size_t keys_left() const { return script_.size(); }
  // Keys that arrive all at once, faster than the program reads them (a paste): they wait in the
  // front end, as the terminal's keys do, and go into the BIOS buffer whenever it has room (when
  // the program checks for a key, waits for one, or is in a busy wait), in order, none lost.
  // The scripted keys come after them.
  void paste(const std::string& text);
  void paste_key(uint16_t word, uint8_t shift_bits = 0);
  size_t pasted_left() const { return pasted_.size(); }
  // wait_key found the script empty (and answered Esc).
  bool ran_dry() const { return ran_dry_; }

  // What the program did.
  int presents() const { return presents_; }        // wait_key and pace calls
  int speaker_ons() const { return speaker_ons_; }  // beeps heard
  uint64_t paced_ns() const { return paced_ns_; }   // latest clock_ns seen by pace
  // The emulated time through which pace would have held real time back: a busy wait while
  // keys wait (pasted, or in the BIOS buffer) is cut short, as the terminal does not sleep for
  // it, so it adds nothing.
  uint64_t paused_ns() const { return paused_ns_; }
  const std::string& console() const { return console_; }

  // The text page (for the configured machine): character and attribute of a cell, a row's
  // characters as a string, the whole 4000 bytes.
  uint8_t char_at(int column, int row) const;
  uint8_t attr_at(int column, int row) const;
  std::string row_text(int row, int column = 0, int count = 80) const;
  std::string page_bytes() const;
  // Fills the whole page with one character and attribute, or writes a text at a cell.
  void fill_page(uint8_t ch, uint8_t attr);
  void write_text(int column, int row, const std::string& text, uint8_t attr);

  // FrontEnd
  void poll_keys() override;
  void wait_keys() override;
  bool poll_key(KeyEvent& key) override;
  KeyEvent wait_key() override;
  void pace(uint64_t clock_ns) override;
  void speaker(bool on) override;
  void console_output(const char* text, size_t length) override;

 private:
  void move_pasted_keys();

  std::deque<KeyEvent> script_;
  std::deque<KeyEvent> pasted_;
  uint64_t paused_ns_ = 0;
  bool ran_dry_ = false;
  int presents_ = 0;
  int speaker_ons_ = 0;
  uint64_t paced_ns_ = 0;
  std::string console_;
};

}  // namespace pc
