// Terminal input as PC keystrokes: the byte stream is cut into keys on this side (key_tokens.h),
// libtermkey reads each key's bytes alone, and each key becomes the BIOS keystroke word a PC
// keyboard gives for it, with the Shift, Ctrl and Alt bits held. The keypad follows the emulated
// Num Lock.
#pragma once

#include <termkey.h>

#include <cstddef>
#include <deque>

#include "platform/pc/front_end.h"
#include "platform/term/key_tokens.h"

namespace tty {

// The word and shift bits of one decoded key; false for a key that a PC keyboard does not give
// to the BIOS's read-keystroke service (F11, keypad 5 without Num Lock, mouse reports ...).
bool bios_key(const TermKeyKey& key, bool num_lock, pc::KeyEvent* event);

class KeyDecoder {
 public:
  // Keys are decoded for a terminal of this type (its terminfo supplies the key sequences).
  explicit KeyDecoder(const char* terminal_type);
  ~KeyDecoder();
  KeyDecoder(const KeyDecoder&) = delete;
  KeyDecoder& operator=(const KeyDecoder&) = delete;
  bool ok() const { return termkey_ != nullptr; }

  void push(const char* bytes, size_t length);
  enum class Result {
    key,    // *event holds the next key
    none,   // no complete key in the bytes so far
    again,  // the bytes so far may begin a longer sequence: wait up to wait_ms() for more, then
            // call again with force set, which takes them as they stand (a lone Esc)
  };
  Result next(bool num_lock, bool force, pc::KeyEvent* event);
  int wait_ms() const;
  // Bytes pushed and not yet decoded.
  bool has_pending() const;
  // How many bytes pushed wait to be decoded.
  size_t buffered() const { return tokens_.buffered(); }
  // The bytes handled so far, every byte counted each time it is looked at or moved.
  size_t work() const { return tokens_.work(); }

 private:
  void decode(const KeyToken& token, bool num_lock);

  TermKey* termkey_ = nullptr;
  KeyTokens tokens_;                // where each key's bytes begin and end
  std::deque<pc::KeyEvent> ready_;  // decoded from the last token and not yet handed out
};

}  // namespace tty
