// The headless twin of the terminal front end: keys come from a script, output is recorded, and
// nothing ever waits or sleeps.
#include "platform/headless/headless.h"

#include "platform/pc/keyboard_layout.h"
#include "platform/pc/text_page.h"

namespace pc {

Headless::Headless(MachineKind kind) {
  start(kind, this);
}

Headless::~Headless() {
  if (front_end() == this) set_front_end(nullptr);
}

void Headless::key(uint16_t word, uint8_t shift_bits) {
  script_.push_back({word, shift_bits});
}

void Headless::type(const std::string& text) {
  for (const char c : text) {
    uint8_t shift = 0;
    const uint16_t word = key_word_for_char(static_cast<unsigned char>(c), &shift);
    if (word != 0) key(word, shift);
  }
}

void Headless::paste(const std::string& text) {
  for (const char c : text) {
    uint8_t shift = 0;
    const uint16_t word = key_word_for_char(static_cast<unsigned char>(c), &shift);
    if (word != 0) paste_key(word, shift);
  }
}

void Headless::paste_key(uint16_t word, uint8_t shift_bits) {
  pasted_.push_back({word, shift_bits});
}

void Headless::move_pasted_keys() {
  while (!pasted_.empty() && keyboard_has_room()) {
    keyboard_interrupt(pasted_.front().word, pasted_.front().shift_bits);
    pasted_.pop_front();
  }
}

// The page is reached as every front end reaches it: its cells, a copy of it, and a copy loaded
// back.
uint8_t Headless::char_at(int column, int row) const {
  return text_cell(column, row).ch;
}

uint8_t Headless::attr_at(int column, int row) const {
  return text_cell(column, row).attr;
}

std::string Headless::row_text(int row, int column, int count) const {
  const TextPage page = copy_text_page();
  std::string text;
  for (int i = 0; i < count; ++i) text += static_cast<char>(page[cell_offset(column + i, row)]);
  return text;
}

std::string Headless::page_bytes() const {
  const TextPage page = copy_text_page();
  return std::string(page.begin(), page.end());
}

void Headless::fill_page(uint8_t ch, uint8_t attr) {
  load_text_page(filled_text_page(ch, attr));
}

void Headless::write_text(int column, int row, const std::string& text, uint8_t attr) {
  TextPage page = copy_text_page();
  int offset = cell_offset(column, row);
  for (const char c : text) {
    page[offset] = static_cast<uint8_t>(c);
    page[offset + 1] = attr;
    offset += 2;
  }
  load_text_page(page);
}

void Headless::poll_keys() {
  move_pasted_keys();
  FrontEnd::poll_keys();
}

// A key still pasted goes in before any scripted one is typed.
void Headless::wait_keys() {
  move_pasted_keys();
  const uint16_t head = peekw(kBiosSegment, kBdaBufferHead);
  if (head != peekw(kBiosSegment, kBdaBufferTail)) return;
  FrontEnd::wait_keys();
}

bool Headless::poll_key(KeyEvent&) {
  return false;
}

KeyEvent Headless::wait_key() {
  ++presents_;
  if (script_.empty()) {
    ran_dry_ = true;
    return KeyEvent{kKeyEsc, 0};
  }
  const KeyEvent key = script_.front();
  script_.pop_front();
  return key;
}

void Headless::pace(uint64_t clock_ns) {
  ++presents_;
  move_pasted_keys();
  const bool keys_wait = !pasted_.empty() ||
                         peekw(kBiosSegment, kBdaBufferHead) != peekw(kBiosSegment, kBdaBufferTail);
  if (!keys_wait && clock_ns > paced_ns_) paused_ns_ += clock_ns - paced_ns_;
  paced_ns_ = clock_ns;
}

void Headless::speaker(bool on) {
  if (on) ++speaker_ons_;
}

void Headless::console_output(const char* text, size_t length) {
  console_.append(text, length);
}

}  // namespace pc
