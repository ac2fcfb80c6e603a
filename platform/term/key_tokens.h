// Terminal input cut into keys before libtermkey reads any of it. libtermkey 0.22 crashes or
// reads what it never set on sequences that no key sends (a CSI with an intermediate byte, a
// number too long for it, a private marker), and where it reads the bytes differently from any
// filter in front of it (a mouse report's three bytes, a string up to its end, a character's
// continuation bytes) such a sequence can slip past the filter. So this side decides alone where
// each key begins and ends, and libtermkey is handed one key's bytes at a time, in a form that it
// reads as exactly that one key:
//   - a character: one byte 00h-7Fh other than Esc, or one whole, well-formed UTF-8 character;
//   - a lone Esc;
//   - a CSI (always as Esc [) holding nothing but digits and semicolons before its final byte,
//     a key report's lock modifiers and kitty sub-parameters taken out;
//   - an SS3 (always as Esc O) with its one final byte.
// An Esc before any of these comes as the token's Alt flag, never as a byte. Everything else
// (8-bit C1 controls, strings up to their terminator, mouse reports, stray UTF-8 bytes, refused
// CSIs) is dropped here: no byte 80h-9Fh ever reaches libtermkey except inside a whole character.
#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace tty {

// The longest CSI taken as a key; a longer one is no key and is dropped.
constexpr size_t kMaxKeyTokenBytes = 64;

struct KeyToken {
  std::array<char, kMaxKeyTokenBytes> bytes{};
  size_t length = 0;
  bool alt = false;  // an Esc came before it (Alt with the key)
};

class KeyTokens {
 public:
  void push(const char* bytes, size_t length);
  enum class Next {
    token,       // *token holds the next key's bytes
    none,        // every byte pushed has been used
    unfinished,  // the bytes end inside what may be a key: call again with force once no more
                 // come, to take it as it stands (a lone Esc, Alt+[, Alt+O)
  };
  Next next(bool force, KeyToken* token);
  // Bytes pushed and not yet turned into keys or dropped.
  bool pending() const {
    return at_ < input_.size() || !replay_.empty() || state_ != State::ground;
  }
  size_t buffered() const { return input_.size() - at_; }
  // The bytes handled so far, each counted every time it is looked at or moved.
  size_t work() const { return work_; }

 private:
  enum class State {
    ground,         // between keys
    escape,         // after an Esc (two, with alt_ set)
    csi,            // held_ holds the CSI so far
    ss3,            // after Esc O
    character,      // held_ holds a UTF-8 character's first bytes
    discard,        // inside a refused CSI: dropped up to its final byte
    string,         // inside a control string: dropped up to its terminator
    string_escape,  // an Esc inside a control string
    mouse,          // the bytes of a mouse report after its CSI M
  };
  bool next_byte(unsigned char* byte);
  bool take(unsigned char byte, KeyToken* token);
  bool take_ground(unsigned char byte, KeyToken* token);
  bool take_escape(unsigned char byte, KeyToken* token);
  bool take_csi(unsigned char byte, KeyToken* token);
  bool take_ss3(unsigned char byte, KeyToken* token);
  bool take_character(unsigned char byte, KeyToken* token);
  void take_string(unsigned char byte);
  bool take_flushed(KeyToken* token);
  bool end_csi(unsigned char final, KeyToken* token);
  bool plain_report(unsigned char final);
  bool emit(KeyToken* token);
  bool emit_alt_of(char byte, KeyToken* token);
  void start(State state, const char* held, size_t length);
  void drop();
  void again(unsigned char byte);
  void compact();

  std::string input_;
  size_t at_ = 0;       // the next byte of input_ to take
  std::string replay_;  // bytes to take again before input_ (at most one token's)
  State state_ = State::ground;
  std::array<char, kMaxKeyTokenBytes> held_{};
  size_t held_length_ = 0;
  bool alt_ = false;           // an Esc came before the key being read
  int digits_ = 0;             // the digits at the end of the held CSI
  int left_ = 0;               // continuation bytes still due, or mouse bytes still to drop
  bool string_empty_ = false;  // nothing yet after a 7-bit string introducer
  bool eight_bit_ = false;     // the held CSI began with 9Bh, not with Esc [
  size_t work_ = 0;
};

}  // namespace tty
