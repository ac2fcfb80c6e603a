// The stream filter in front of libtermkey.
#include "platform/term/csi_filter.h"

namespace tty {

namespace {

constexpr unsigned char kEsc = 0x1B;
constexpr unsigned char kCsi8 = 0x9B;  // the one-byte CSI, which libtermkey also reads as one
// A held CSI longer than this is no key: the rest of it is dropped up to its final byte.
constexpr size_t kMaxHeld = 64;
// Nor is one with a number of more digits than the largest code point has (10FFFFh is 1114111):
// libtermkey's numbers overflow, and a code point that comes out negative makes it crash too.
constexpr int kMaxDigits = 7;
constexpr char kNoKeyFinal = 'y';  // CSI y: no key's sequence

// libtermkey ends a CSI at the first byte of this range (Del included), whatever came between.
bool final_byte(unsigned char byte) {
  return byte >= 0x40 && byte <= 0x7F;
}

// What the CSI of a key holds before its final byte: numbers and their separators.
bool key_parameter_byte(unsigned char byte) {
  return (byte >= '0' && byte <= '9') || byte == ';';
}

// How many continuation bytes a UTF-8 lead byte announces (libtermkey takes the old 5- and
// 6-byte forms too); 0 for any other byte.
int continuations_of(unsigned char byte) {
  if (byte >= 0xC0 && byte <= 0xDF) return 1;
  if (byte >= 0xE0 && byte <= 0xEF) return 2;
  if (byte >= 0xF0 && byte <= 0xF7) return 3;
  if (byte >= 0xF8 && byte <= 0xFB) return 4;
  if (byte >= 0xFC && byte <= 0xFD) return 5;
  return 0;
}

}  // namespace

void CsiFilter::feed(const char* bytes, size_t length, std::string* out) {
  for (size_t i = 0; i < length; ++i) take(static_cast<unsigned char>(bytes[i]), out);
}

void CsiFilter::take(unsigned char byte, std::string* out) {
  switch (state_) {
    case State::text:
      take_text(byte, out);
      break;
    case State::escape:
      if (byte == '[') {
        held_ += static_cast<char>(byte);
        state_ = State::csi;
        digits_ = 0;
        break;
      }
      // An Esc before anything else (Alt with a key, or a lone Esc): the library's business.
      out->append(held_);
      held_.clear();
      state_ = State::text;
      take_text(byte, out);
      break;
    case State::csi:
      take_csi(byte, out);
      break;
    case State::discarding:
      if (final_byte(byte)) state_ = State::text;
      break;
  }
}

void CsiFilter::take_text(unsigned char byte, std::string* out) {
  // A byte 80h-BFh that a lead byte announced is part of a character, not a CSI.
  if (continuation_left_ > 0 && byte >= 0x80 && byte <= 0xBF) {
    --continuation_left_;
    *out += static_cast<char>(byte);
    return;
  }
  continuation_left_ = 0;
  if (byte == kEsc) {
    held_.assign(1, static_cast<char>(byte));
    state_ = State::escape;
    return;
  }
  if (byte == kCsi8) {
    held_.assign(1, static_cast<char>(byte));
    state_ = State::csi;
    digits_ = 0;
    return;
  }
  continuation_left_ = continuations_of(byte);
  *out += static_cast<char>(byte);
}

// A CSI goes on whole at its final byte. One with anything but numbers and semicolons before it
// (an intermediate, a private marker, a control byte) is refused and dropped to its end, and so
// is one too long to be a key or with too long a number.
void CsiFilter::take_csi(unsigned char byte, std::string* out) {
  held_ += static_cast<char>(byte);
  digits_ = (byte >= '0' && byte <= '9') ? digits_ + 1 : 0;
  if (final_byte(byte)) {
    if (number_first(byte)) {
      out->append(held_);
    } else {
      refuse(out);
    }
    held_.clear();
    state_ = State::text;
  } else if (!key_parameter_byte(byte) || held_.size() >= kMaxHeld || digits_ > kMaxDigits) {
    refuse(out);
    state_ = State::discarding;
  }
}

// The keys that end in ~ or u (CSI 5 ~, CSI 32 ; 2 u) all begin with their number; without
// one libtermkey reads the number it never parsed.
bool CsiFilter::number_first(unsigned char final) const {
  if (final != '~' && final != 'u') return true;
  const size_t first = introducer_length();
  return held_.size() > first && held_[first] >= '0' && held_[first] <= '9';
}

size_t CsiFilter::introducer_length() const {
  return static_cast<unsigned char>(held_[0]) == kCsi8 ? 1 : 2;
}

// The library gets the refused sequence's introducer with a final byte of its own: a CSI that
// means no key (read as an unknown one and skipped). Dropping the introducer instead would leave
// an Esc that the library already holds to join the bytes after the gap into a new sequence.
void CsiFilter::refuse(std::string* out) {
  out->append(held_, 0, introducer_length());
  *out += kNoKeyFinal;
  held_.clear();
}

void CsiFilter::flush(std::string* out) {
  out->append(held_);
  held_.clear();
  state_ = State::text;
  continuation_left_ = 0;
}

}  // namespace tty
