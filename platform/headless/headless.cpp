// The headless twin of the terminal front end: keys come from a script, output is recorded, and
// nothing ever waits or sleeps.
#include "platform/headless/headless.h"

#include "platform/pc/keyboard_layout.h"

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

uint8_t Headless::char_at(int column, int row) const {
  return peekb(kVideoSegment, video_offset(column, row));
}

uint8_t Headless::attr_at(int column, int row) const {
  return peekb(kVideoSegment, static_cast<uint16_t>(video_offset(column, row) + 1));
}

std::string Headless::row_text(int row, int column, int count) const {
  std::string text;
  for (int i = 0; i < count; ++i) text += static_cast<char>(char_at(column + i, row));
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
  uint16_t offset = video_offset(column, row);
  for (const char c : text) {
    pokew(kVideoSegment, offset, make_word(attr, static_cast<uint8_t>(c)));
    offset = static_cast<uint16_t>(offset + 2);
  }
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
  paced_ns_ = clock_ns;
}

void Headless::speaker(bool on) {
  if (on) ++speaker_ons_;
}

void Headless::console_output(const char* text, size_t length) {
  console_.append(text, length);
}

}  // namespace pc
