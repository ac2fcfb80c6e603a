// Keys typed ahead through TALLIX_KEYS.
#include "platform/pc/typed_keys.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/pc/keyboard_layout.h"
#include "platform/pc/pc.h"

namespace pc {

namespace {

// Needed beside the key lookup, which also gives words for control characters such as Tab and
// Enter.
bool printable(unsigned char c) {
  return c >= 0x20 && c <= 0x7E;
}

std::string byte_name(unsigned char c) {
  char text[8];
  std::snprintf(text, sizeof text, "%02Xh", c);
  return text;
}

}  // namespace

// The result is emptied first and filled only after the whole text has passed, so a failure leaves
// no keys. *why is written only on failure.
bool parse_typed_keys(const char* text, TypedKeys* keys, std::string* why) {
  *keys = TypedKeys{};
  if (text == nullptr) return true;
  const size_t length = std::strlen(text);
  for (size_t i = 0; i < length; ++i) {
    // Unsigned, so that a byte above 7Fh is not negative where char is signed.
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (!printable(c) || key_word_for_char(c, nullptr) == 0) {
      *why = "has " + byte_name(c) + " at position " + std::to_string(i + 1) +
             ", not a printable ASCII key";
      return false;
    }
  }
  // Must precede the filling loop, as words has just 15 places. A long text with a bad byte is
  // reported for the byte.
  if (length > static_cast<size_t>(kMaxTypedKeys)) {
    *why = "holds " + std::to_string(length) + " keys; the keyboard buffer takes " +
           std::to_string(kMaxTypedKeys) + " at most";
    return false;
  }
  for (size_t i = 0; i < length; ++i) {
    keys->words[keys->count++] = key_word_for_char(static_cast<unsigned char>(text[i]), nullptr);
  }
  return true;
}

// Shift was let go before the program started: the flag byte shows no shift key held.
void place_typed_keys(const TypedKeys& keys) {
  // Has to follow start(), which empties the buffer; 15 keys then just fit.
  for (int i = 0; i < keys.count; ++i) keyboard_interrupt(keys.words[i], 0);
}

}  // namespace pc
