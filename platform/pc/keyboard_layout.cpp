// The US keyboard: which key, with which shift, types each ASCII character.
#include "platform/pc/keyboard_layout.h"

#include "platform/pc/pc.h"

namespace pc {

namespace {

// Scan codes of the letters a to z.
constexpr uint8_t kLetterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                     0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                     0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

struct SignKey {
  char normal, shifted;
  uint8_t scan;
};

// The printable keys other than letters: the sign without and with Shift on one scan code.
constexpr SignKey kSignKeys[] = {
    {'1', '!', 0x02},  {'2', '@', 0x03}, {'3', '#', 0x04},  {'4', '$', 0x05}, {'5', '%', 0x06},
    {'6', '^', 0x07},  {'7', '&', 0x08}, {'8', '*', 0x09},  {'9', '(', 0x0A}, {'0', ')', 0x0B},
    {'-', '_', 0x0C},  {'=', '+', 0x0D}, {'[', '{', 0x1A},  {']', '}', 0x1B}, {';', ':', 0x27},
    {'\'', '"', 0x28}, {'`', '~', 0x29}, {'\\', '|', 0x2B}, {',', '<', 0x33}, {'.', '>', 0x34},
    {'/', '?', 0x35},
};

struct ControlKey {
  unsigned char character;
  uint16_t word;
  uint8_t shift_bits;
};

// Control characters with a key of their own, or a Ctrl combination that is not Ctrl+letter.
// A line feed types Enter, so that a scripted line ends as the user ends it.
constexpr ControlKey kControlKeys[] = {
    {0x08, 0x0E08, 0},     {0x09, 0x0F09, 0},     {0x0A, 0x1C0D, 0},     {0x0D, 0x1C0D, 0},
    {0x1B, 0x011B, 0},     {0x1C, 0x2B1C, kCtrl}, {0x1D, 0x1B1D, kCtrl}, {0x1E, 0x071E, kCtrl},
    {0x1F, 0x0C1F, kCtrl}, {0x7F, 0x0E7F, kCtrl},
};

uint16_t word(uint8_t scan, unsigned char character) {
  return static_cast<uint16_t>(scan << 8 | character);
}

uint16_t lookup(unsigned char c, uint8_t& shift) {
  shift = 0;
  if (c >= 'a' && c <= 'z') return word(kLetterScan[c - 'a'], c);
  if (c >= 'A' && c <= 'Z') {
    shift = kLeftShift;
    return word(kLetterScan[c - 'A'], c);
  }
  if (c == ' ') return kKeySpace;
  for (const ControlKey& key : kControlKeys) {
    if (key.character == c) {
      shift = key.shift_bits;
      return key.word;
    }
  }
  if (c >= 0x01 && c <= 0x1A) {
    shift = kCtrl;
    return word(kLetterScan[c - 1], c);
  }
  for (const SignKey& key : kSignKeys) {
    if (static_cast<unsigned char>(key.normal) == c) return word(key.scan, c);
    if (static_cast<unsigned char>(key.shifted) == c) {
      shift = kLeftShift;
      return word(key.scan, c);
    }
  }
  return 0;
}

}  // namespace

uint16_t key_word_for_char(unsigned char c, uint8_t* shift_bits) {
  uint8_t shift = 0;
  const uint16_t result = lookup(c, shift);
  if (shift_bits) *shift_bits = shift;
  return result;
}

}  // namespace pc
