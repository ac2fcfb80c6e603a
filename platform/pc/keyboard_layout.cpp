// The US keyboard: which key, with which shift, types each ASCII character, and what the BIOS
// makes of that key with Ctrl, Alt or a function key.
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

// The top row from 1 to =: with Alt the BIOS moves it to scan codes 78h-83h.
constexpr uint8_t kFirstTopRowScan = 0x02, kLastTopRowScan = 0x0D, kAltTopRowOffset = 0x76;

struct ControlKey {
  unsigned char character;
  uint16_t word;
  uint8_t shift_bits;
};

// Control characters with a key of their own; Ctrl+Backspace gives DEL. A line feed types Enter,
// so that a scripted line ends as the user ends it.
constexpr ControlKey kControlKeys[] = {
    {0x08, kKeyBackspace, 0}, {0x09, kKeyTab, 0}, {0x0A, kKeyEnter, 0},
    {0x0D, kKeyEnter, 0},     {0x1B, kKeyEsc, 0}, {0x7F, kKeyCtrlBackspace, kCtrl},
};

struct CtrlSignKey {
  uint8_t scan;
  unsigned char character;
};

// The sign keys that give a character with Ctrl: Ctrl+2 the NUL character, Ctrl+[ Esc (a key of
// its own too), Ctrl+\ 1Ch, Ctrl+] 1Dh, Ctrl+6 1Eh, Ctrl+- 1Fh.
constexpr CtrlSignKey kCtrlSignKeys[] = {
    {0x03, 0x00}, {0x1A, 0x1B}, {0x2B, 0x1C}, {0x1B, 0x1D}, {0x07, 0x1E}, {0x0C, 0x1F},
};

// The first scan code of F1-F10 in each shift state.
constexpr uint8_t kFunctionScan = 0x3B, kShiftFunctionScan = 0x54, kCtrlFunctionScan = 0x5E,
                  kAltFunctionScan = 0x68;

struct CursorKey {
  uint16_t word, ctrl;
};

constexpr CursorKey kCtrlCursorKeys[] = {
    {kKeyHome, 0x7700},  {kKeyEnd, 0x7500},  {kKeyLeft, 0x7300},
    {kKeyRight, 0x7400}, {kKeyPgUp, 0x8400}, {kKeyPgDn, 0x7600},
};

struct PadKey {
  char key;
  uint8_t scan;
};

// The keypad's digits and point on the scan codes of the cursor keys they share.
constexpr PadKey kPadDigitKeys[] = {
    {'0', 0x52}, {'1', 0x4F}, {'2', 0x50}, {'3', 0x51}, {'4', 0x4B}, {'5', 0x4C},
    {'6', 0x4D}, {'7', 0x47}, {'8', 0x48}, {'9', 0x49}, {'.', 0x53},
};

// The keypad's signs, which Num Lock leaves alone; its comma and equals sign come as the main
// keyboard's.
constexpr PadKey kPadSignKeys[] = {
    {'+', 0x4E}, {'-', 0x4A}, {'*', 0x37}, {'/', 0x35}, {',', 0x33}, {'=', 0x0D}, {'\r', 0x1C},
};

// Keypad 5 without Num Lock: a scan code the read-keystroke service drops.
constexpr uint8_t kPadFiveScan = 0x4C;

bool is_letter(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The scan code of the key that types c, and whether it needs Shift; 0 when no such key.
uint8_t scan_of(unsigned char c, bool* shifted) {
  *shifted = false;
  if (c >= 'a' && c <= 'z') return kLetterScan[c - 'a'];
  if (c >= 'A' && c <= 'Z') {
    *shifted = true;
    return kLetterScan[c - 'A'];
  }
  if (c == ' ') return high(kKeySpace);
  for (const SignKey& key : kSignKeys) {
    if (static_cast<unsigned char>(key.normal) == c) return key.scan;
    if (static_cast<unsigned char>(key.shifted) == c) {
      *shifted = true;
      return key.scan;
    }
  }
  return 0;
}

uint16_t lookup(unsigned char c, uint8_t& shift) {
  shift = 0;
  for (const ControlKey& key : kControlKeys) {
    if (key.character == c) {
      shift = key.shift_bits;
      return key.word;
    }
  }
  if (c >= 0x01 && c <= 0x1A) {
    shift = kCtrl;
    return make_word(kLetterScan[c - 1], c);
  }
  for (const CtrlSignKey& key : kCtrlSignKeys) {
    if (c != 0 && key.character == c) {
      shift = kCtrl;
      return make_word(key.scan, c);
    }
  }
  bool shifted = false;
  const uint8_t scan = scan_of(c, &shifted);
  if (scan == 0) return 0;
  if (shifted) shift = kLeftShift;
  return make_word(scan, c);
}

}  // namespace

uint16_t key_word_for_char(unsigned char c, uint8_t* shift_bits) {
  uint8_t shift = 0;
  const uint16_t result = lookup(c, shift);
  if (shift_bits) *shift_bits = shift;
  return result;
}

uint16_t ctrl_key_word(unsigned char c) {
  bool shifted = false;
  const uint8_t scan = scan_of(c, &shifted);
  if (scan == 0) return 0;
  if (is_letter(c)) return make_word(scan, static_cast<uint8_t>(c & 0x1F));
  for (const CtrlSignKey& key : kCtrlSignKeys) {
    if (key.scan == scan) return make_word(scan, key.character);
  }
  return 0;
}

uint16_t alt_key_word(unsigned char c) {
  bool shifted = false;
  const uint8_t scan = scan_of(c, &shifted);
  if (scan == high(kKeySpace)) return kKeySpace;
  if (is_letter(c)) return make_word(scan, 0);
  if (scan >= kFirstTopRowScan && scan <= kLastTopRowScan) {
    return make_word(static_cast<uint8_t>(scan + kAltTopRowOffset), 0);
  }
  return 0;
}

uint16_t function_key_word(int number, uint8_t shift_bits) {
  if (number < 1 || number > 10) return 0;
  uint8_t first = kFunctionScan;
  if (shift_bits & kAlt) {
    first = kAltFunctionScan;
  } else if (shift_bits & kCtrl) {
    first = kCtrlFunctionScan;
  } else if (shift_bits & (kLeftShift | kRightShift)) {
    first = kShiftFunctionScan;
  }
  return make_word(static_cast<uint8_t>(first + number - 1), 0);
}

uint16_t ctrl_cursor_key_word(uint16_t word) {
  for (const CursorKey& key : kCtrlCursorKeys) {
    if (key.word == word) return key.ctrl;
  }
  return word;
}

uint16_t keypad_key_word(char key, bool num_lock) {
  for (const PadKey& pad : kPadDigitKeys) {
    if (pad.key != key) continue;
    if (num_lock) return make_word(pad.scan, static_cast<uint8_t>(key));
    return pad.scan == kPadFiveScan ? 0 : make_word(pad.scan, 0);
  }
  for (const PadKey& pad : kPadSignKeys) {
    if (pad.key == key) return make_word(pad.scan, static_cast<uint8_t>(key));
  }
  return 0;
}

}  // namespace pc
