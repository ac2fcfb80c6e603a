// The US keyboard as the BIOS reports it: keystroke words for characters and named keys.
#pragma once

#include <cstdint>

namespace pc {

// The keystroke word of an ASCII character typed on the main keyboard (1E61h for a, 1E41h for A,
// 1C0Dh for Enter, 011Bh for Esc, 0E08h for Backspace, 0F09h for Tab, 3920h for Space, 1E01h for
// Ctrl+A ...), and in *shift_bits the Shift bit (02h, left Shift) when the character needs Shift,
// or the Ctrl bit (04h) for a control character typed with Ctrl (01h-1Ah other than Backspace,
// Tab and Enter; 1Ch-1Fh; 7Fh). A line feed types Enter (1C0Dh) like a carriage return.
// 0 for a byte that no key gives (00h, 80h-FFh).
uint16_t key_word_for_char(unsigned char c, uint8_t* shift_bits);

// Named keys and their words.
constexpr uint16_t kKeyF1 = 0x3B00, kKeyF2 = 0x3C00, kKeyF10 = 0x4400;
constexpr uint16_t kKeyHome = 0x4700, kKeyUp = 0x4800, kKeyPgUp = 0x4900, kKeyLeft = 0x4B00;
constexpr uint16_t kKeyRight = 0x4D00, kKeyEnd = 0x4F00, kKeyDown = 0x5000, kKeyPgDn = 0x5100;
constexpr uint16_t kKeyIns = 0x5200, kKeyDel = 0x5300;
constexpr uint16_t kKeyEnter = 0x1C0D, kKeyEsc = 0x011B, kKeyBackspace = 0x0E08, kKeyTab = 0x0F09;
constexpr uint16_t kKeySpace = 0x3920;

}  // namespace pc
