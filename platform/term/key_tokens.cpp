// Terminal input cut into one key's bytes at a time.
#include "platform/term/key_tokens.h"

#include <algorithm>

namespace tty {

namespace {

constexpr unsigned char kEsc = 0x1B;
constexpr unsigned char kBel = 0x07;
constexpr unsigned char kCsi8 = 0x9B;
constexpr unsigned char kSs3_8 = 0x8F;
constexpr unsigned char kSt8 = 0x9C;
// A number of more digits than the largest code point has (10FFFFh is 1114111) overflows in
// libtermkey, and a code point that comes out negative makes it crash.
constexpr int kMaxDigits = 7;
// The consumed input is given back once this much of it has gathered at the front.
constexpr size_t kCompactAt = 1u << 16;
// An X10 mouse report: CSI M and then the button, column and row as one byte each.
constexpr int kMouseBytes = 3;

// The final byte of a CSI or an SS3.
bool final_byte(unsigned char byte) {
  return byte >= 0x40 && byte <= 0x7E;
}

// What a key's CSI holds before its final byte: numbers and their separators (the colon between
// the kitty keyboard protocol's sub-parameters).
bool key_parameter_byte(unsigned char byte) {
  return (byte >= '0' && byte <= '9') || byte == ';' || byte == ':';
}

// The modifiers' bits of a key report (the parameter less one), as the kitty keyboard protocol
// and xterm number them.
constexpr int kShiftBit = 1;
constexpr int kCapsLockBit = 64;
constexpr int kNumLockBit = 128;
// xterm's modifyOtherKeys report: CSI 27 ; modifiers ; key ~.
constexpr int kModifiedKeyReport = 27;

// A CSI's parameters: up to four, each with up to three sub-parameters (0 where left out).
struct Parameters {
  int values[4][3] = {};
  int count = 0;
};

Parameters parameters_of(const char* text, size_t length) {
  Parameters found;
  found.count = 1;
  int sub = 0;
  for (size_t i = 0; i < length; ++i) {
    const char c = text[i];
    if (c == ';') {
      if (found.count == 4) break;
      ++found.count;
      sub = 0;
    } else if (c == ':') {
      if (sub < 2) ++sub;
    } else {
      int& value = found.values[found.count - 1][sub];
      value = value * 10 + (c - '0');  // at most seven digits: no overflow
    }
  }
  return found;
}

// Esc ] (OSC), Esc P (DCS), Esc X (SOS), Esc ^ (PM), Esc _ (APC): strings up to ST or BEL.
bool string_introducer(unsigned char byte) {
  return byte == ']' || byte == 'P' || byte == 'X' || byte == '^' || byte == '_';
}

bool string_introducer_8bit(unsigned char byte) {
  return byte == 0x90 || byte == 0x98 || byte == 0x9D || byte == 0x9E || byte == 0x9F;
}

// The continuation bytes a UTF-8 lead byte announces; -1 for a byte that leads no character
// (a continuation byte, an overlong lead, a lead beyond U+10FFFF).
int continuations_of(unsigned char byte) {
  if (byte >= 0xC2 && byte <= 0xDF) return 1;
  if (byte >= 0xE0 && byte <= 0xEF) return 2;
  if (byte >= 0xF0 && byte <= 0xF4) return 3;
  return -1;
}

// The second byte of a character: for some leads a narrower range, which keeps out overlong
// forms, surrogates and code points beyond U+10FFFF.
bool second_byte_fits(unsigned char lead, unsigned char byte) {
  if (lead == 0xE0) return byte >= 0xA0 && byte <= 0xBF;
  if (lead == 0xED) return byte >= 0x80 && byte <= 0x9F;
  if (lead == 0xF0) return byte >= 0x90 && byte <= 0xBF;
  if (lead == 0xF4) return byte >= 0x80 && byte <= 0x8F;
  return byte >= 0x80 && byte <= 0xBF;
}

}  // namespace

void KeyTokens::push(const char* bytes, size_t length) {
  compact();
  input_.append(bytes, length);
  work_ += length;
}

// The front of the input that has been taken goes once it is as long as what is left, so that
// every byte is moved a bounded number of times however long the paste.
void KeyTokens::compact() {
  if (at_ == input_.size()) {
    input_.clear();
    at_ = 0;
  } else if (at_ >= kCompactAt && at_ >= input_.size() - at_) {
    work_ += input_.size() - at_;
    input_.erase(0, at_);
    at_ = 0;
  }
}

KeyTokens::Next KeyTokens::next(bool force, KeyToken* token) {
  unsigned char byte = 0;
  while (next_byte(&byte)) {
    if (take(byte, token)) return Next::token;
  }
  compact();
  if (state_ == State::ground) return Next::none;
  if (!force) return Next::unfinished;
  return take_flushed(token) ? Next::token : Next::none;
}

bool KeyTokens::next_byte(unsigned char* byte) {
  if (!replay_.empty()) {
    *byte = static_cast<unsigned char>(replay_[0]);
    replay_.erase(0, 1);
    return true;
  }
  if (at_ == input_.size()) return false;
  *byte = static_cast<unsigned char>(input_[at_++]);
  ++work_;
  return true;
}

// The byte is taken again as the start of what comes next.
void KeyTokens::again(unsigned char byte) {
  replay_.insert(replay_.begin(), static_cast<char>(byte));
}

bool KeyTokens::take(unsigned char byte, KeyToken* token) {
  switch (state_) {
    case State::ground:
      return take_ground(byte, token);
    case State::escape:
      return take_escape(byte, token);
    case State::csi:
      return take_csi(byte, token);
    case State::ss3:
      return take_ss3(byte, token);
    case State::character:
      return take_character(byte, token);
    case State::discard:
      // A refused CSI ends at its final byte; an Esc in it is a new start (the user's Esc).
      if (byte == kEsc) again(byte);
      if (byte == kEsc || final_byte(byte)) drop();
      return false;
    case State::string:
    case State::string_escape:
      take_string(byte);
      return false;
    case State::mouse:
      // The report's bytes are 20h and up: an Esc is no part of it.
      if (byte == kEsc) {
        drop();
        again(byte);
      } else if (--left_ == 0) {
        drop();
      }
      return false;
  }
  return false;
}

bool KeyTokens::take_ground(unsigned char byte, KeyToken* token) {
  if (byte == kEsc) {
    start(State::escape, "\x1b", 1);
    return false;
  }
  if (byte < 0x80) {
    start(State::ground, reinterpret_cast<const char*>(&byte), 1);
    return emit(token);
  }
  if (byte == kCsi8) {
    start(State::csi, "\x1b[", 2);
    digits_ = 0;
    eight_bit_ = true;
  } else if (byte == kSs3_8) {
    start(State::ss3, "\x1bO", 2);
    eight_bit_ = true;
  } else if (string_introducer_8bit(byte)) {
    start(State::string, "", 0);
    string_empty_ = false;
  } else if (continuations_of(byte) > 0) {
    start(State::character, reinterpret_cast<const char*>(&byte), 1);
    left_ = continuations_of(byte);
  } else {
    drop();  // another C1 control, or a byte that begins no character
  }
  return false;
}

// After an Esc: a sequence's introducer, another Esc, or the key that Alt was held with.
bool KeyTokens::take_escape(unsigned char byte, KeyToken* token) {
  if (byte == '[') {
    start(State::csi, "\x1b[", 2);
    digits_ = 0;
    eight_bit_ = false;
    return false;
  }
  if (byte == 'O') {
    start(State::ss3, "\x1bO", 2);
    eight_bit_ = false;
    return false;
  }
  if (string_introducer(byte)) {
    start(State::string, reinterpret_cast<const char*>(&byte), 1);
    string_empty_ = true;
    return false;
  }
  if (byte == kEsc) {
    if (!alt_) {
      alt_ = true;  // Esc Esc: Alt with what comes next, or Alt+Esc
      return false;
    }
    again(byte);  // a third Esc: the two before are Alt+Esc, and it starts anew
    return emit(token);
  }
  alt_ = true;
  state_ = State::ground;
  again(byte);
  return false;
}

// A CSI goes on whole at its final byte. One with anything but numbers and semicolons before it
// (an intermediate, a private marker, a control byte) is dropped to its end, and so is one too
// long to be a key or with too long a number.
bool KeyTokens::take_csi(unsigned char byte, KeyToken* token) {
  // The Linux console's F1-F5: CSI [ and a letter.
  if (byte == '[' && held_length_ == 2) {
    held_[held_length_++] = static_cast<char>(byte);
    return false;
  }
  if (final_byte(byte)) return end_csi(byte, token);
  if (byte == kEsc) {
    drop();
    again(byte);
    return false;
  }
  digits_ = (byte >= '0' && byte <= '9') ? digits_ + 1 : 0;
  if (!key_parameter_byte(byte) || held_length_ + 1 >= kMaxKeyTokenBytes || digits_ > kMaxDigits) {
    state_ = State::discard;
    return false;
  }
  held_[held_length_++] = static_cast<char>(byte);
  return false;
}

// The keys that end in ~ or u (CSI 5 ~, CSI 32 ; 2 u) all begin with their number; without one
// libtermkey reads a number it never parsed. CSI M is a mouse report (with fewer than three
// numbers libtermkey would read bytes after it as the report): no key.
bool KeyTokens::end_csi(unsigned char final, KeyToken* token) {
  if (held_length_ > 2 && held_[2] == '[') {
    if (held_length_ != 3 || final < 'A' || final > 'E') {
      drop();
      return false;
    }
    held_[held_length_++] = static_cast<char>(final);
    return emit(token);
  }
  const bool no_number = held_length_ == 2 || held_[2] < '0' || held_[2] > '9';
  if (final == 'M') {
    if (held_length_ == 2) {
      state_ = State::mouse;
      left_ = kMouseBytes;
    } else {
      drop();
    }
    return false;
  }
  if ((final == '~' || final == 'u') && no_number) {
    drop();
    return false;
  }
  const bool sub_parameters = std::find(held_.begin() + 2, held_.begin() + held_length_, ':') !=
                              held_.begin() + held_length_;
  if (sub_parameters && final != 'u') {
    drop();
    return false;
  }
  // A cursor report (CSI row;column R) stands as it is: its column is no modifiers.
  if (final != 'R' && !plain_report(final)) {
    drop();
    return false;
  }
  held_[held_length_++] = static_cast<char>(final);
  return emit(token);
}

// A key report in the form libtermkey reads: the terminal's Caps Lock and Num Lock taken out of
// its modifiers (Caps Lock makes a letter a capital), and of a kitty report (CSI key:shifted;
// modifiers;text u) the key as Shift made it, with the modifiers, and nothing after them.
// False for a report without its key: a modified-key report (CSI 27;modifiers;key ~) or a CSI u
// whose key is missing or 0 (libtermkey would make a character of the -1 it reads for it).
bool KeyTokens::plain_report(unsigned char final) {
  Parameters report = parameters_of(held_.data() + 2, held_length_ - 2);
  const bool modified_key = final == '~' && report.values[0][0] == kModifiedKeyReport;
  if (modified_key && (report.count < 3 || report.values[2][0] == 0)) return false;
  if (final == 'u' && report.values[0][0] == 0) return false;
  int bits = report.count > 1 && report.values[1][0] > 0 ? report.values[1][0] - 1 : 0;
  const bool caps_lock = (bits & kCapsLockBit) != 0;
  bits &= ~(kCapsLockBit | kNumLockBit);
  std::string text;
  if (final == 'u') {
    int key = report.values[0][0];
    if ((bits & kShiftBit) && report.values[0][1] > 0) key = report.values[0][1];
    if (caps_lock && !(bits & kShiftBit) && key >= 'a' && key <= 'z') key -= 'a' - 'A';
    text = std::to_string(key);
    if (bits != 0) text += ";" + std::to_string(bits + 1);
  } else {
    if (report.count > 1) report.values[1][0] = bits + 1;
    for (int i = 0; i < report.count; ++i) {
      if (i > 0) text += ';';
      text += std::to_string(report.values[i][0]);
    }
  }
  if (text.size() + 3 > kMaxKeyTokenBytes) return false;
  std::copy(text.begin(), text.end(), held_.begin() + 2);
  held_length_ = 2 + text.size();
  return true;
}

bool KeyTokens::take_ss3(unsigned char byte, KeyToken* token) {
  if (final_byte(byte)) {
    held_[held_length_++] = static_cast<char>(byte);
    return emit(token);
  }
  // Esc O and something that ends no SS3: Alt+O, and the byte starts what comes next; 8Fh
  // with it is no key.
  again(byte);
  if (eight_bit_) {
    drop();
    return false;
  }
  return emit_alt_of('O', token);
}

bool KeyTokens::take_character(unsigned char byte, KeyToken* token) {
  const unsigned char lead = static_cast<unsigned char>(held_[0]);
  const bool fits =
      held_length_ == 1 ? second_byte_fits(lead, byte) : (byte >= 0x80 && byte <= 0xBF);
  if (!fits) {
    drop();  // a character cut short is no key; the byte starts what comes next
    again(byte);
    return false;
  }
  held_[held_length_++] = static_cast<char>(byte);
  return --left_ == 0 && emit(token);
}

// A string ends at ST (Esc \ or 9Ch) or BEL; an Esc followed by anything else ends it too, and
// starts a sequence of its own.
void KeyTokens::take_string(unsigned char byte) {
  string_empty_ = false;
  if (state_ == State::string_escape) {
    if (byte != '\\') {
      drop();
      start(State::escape, "\x1b", 1);
      again(byte);
      return;
    }
    drop();
    return;
  }
  if (byte == kEsc) {
    state_ = State::string_escape;
  } else if (byte == kBel || byte == kSt8) {
    drop();
  }
}

// No more bytes are coming: what is held is taken as it stands.
bool KeyTokens::take_flushed(KeyToken* token) {
  switch (state_) {
    case State::escape:
      return emit(token);  // Esc, or Alt+Esc
    case State::csi:
      if (eight_bit_) break;
      // Esc [ and what came after it: Alt+[, then the digits and semicolons as they are.
      replay_.assign(held_.data() + 2, held_length_ - 2);
      return emit_alt_of('[', token);
    case State::ss3:
      if (eight_bit_) break;
      return emit_alt_of('O', token);
    case State::string:
      if (string_empty_) return emit_alt_of(held_[0], token);
      break;
    case State::string_escape:
      drop();
      start(State::escape, "\x1b", 1);
      return emit(token);
    default:
      break;
  }
  drop();
  return false;
}

bool KeyTokens::emit_alt_of(char byte, KeyToken* token) {
  start(State::ground, &byte, 1);
  alt_ = true;
  return emit(token);
}

bool KeyTokens::emit(KeyToken* token) {
  token->bytes = held_;
  token->length = held_length_;
  token->alt = alt_;
  drop();
  return true;
}

void KeyTokens::start(State state, const char* held, size_t length) {
  state_ = state;
  for (size_t i = 0; i < length; ++i) held_[i] = held[i];
  held_length_ = length;
}

void KeyTokens::drop() {
  state_ = State::ground;
  held_length_ = 0;
  alt_ = false;
  left_ = 0;
}

}  // namespace tty
