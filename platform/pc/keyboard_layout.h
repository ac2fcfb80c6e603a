// The US keyboard as the BIOS reports it: keystroke words for characters, for Ctrl and Alt with a
// key, for the function keys, and the named keys. The one table of scan codes in the platform.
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

// Ctrl held with the key that types c (either case of a letter, or a sign): Ctrl+C 2E03h, Ctrl+Z
// 2C1Ah, Ctrl+\ 2B1Ch, Ctrl+[ 1A1Bh, Ctrl+2 0300h ... 0 where the BIOS gives nothing.
uint16_t ctrl_key_word(unsigned char c);

// Alt held with the key that types c: the key's scan code with character 0. Alt+letters (Alt+A
// 1E00h), Alt+1 to Alt+0 7800h-8100h, Alt+- 8200h, Alt+= 8300h (a shifted sign counts as its
// key); Alt+Space is Space. 0 for the keys whose Alt combination the read-keystroke service
// does not give.
uint16_t alt_key_word(unsigned char c);

// F1-F10 (number 1-10) with the flag-byte bits held: 3B00h-4400h, Shift 5400h-5D00h, Ctrl
// 5E00h-6700h, Alt 6800h-7100h (Alt wins over Ctrl, Ctrl over Shift). 0 for other numbers.
uint16_t function_key_word(int number, uint8_t shift_bits);

// Ctrl held with a grey cursor key: Ctrl+Home 7700h, Ctrl+End 7500h, Ctrl+Left 7300h,
// Ctrl+Right 7400h, Ctrl+PgUp 8400h, Ctrl+PgDn 7600h. Up, Down, Ins and Del keep their own word
// (the Ctrl bit tells them apart), as does any other word.
uint16_t ctrl_cursor_key_word(uint16_t word);

// A key of the numeric keypad, named by what it types: '0'-'9' and '.' give their character
// with num_lock (keypad 7 4737h) and the cursor key of the same scan code without it (4700h;
// keypad 5 then gives 0, the read-keystroke service passes nothing); the signs '+' 4E2Bh,
// '-' 4A2Dh, '*' 372Ah, '/' 352Fh, ',' 332Ch, '=' 0D3Dh and '\r' (its Enter, 1C0Dh) whatever
// num_lock. 0 for a character no keypad key types.
uint16_t keypad_key_word(char key, bool num_lock);

// Named keys and their words.
constexpr uint16_t kKeyF1 = 0x3B00, kKeyF2 = 0x3C00, kKeyF10 = 0x4400;
constexpr uint16_t kKeyHome = 0x4700, kKeyUp = 0x4800, kKeyPgUp = 0x4900, kKeyLeft = 0x4B00;
constexpr uint16_t kKeyRight = 0x4D00, kKeyEnd = 0x4F00, kKeyDown = 0x5000, kKeyPgDn = 0x5100;
constexpr uint16_t kKeyIns = 0x5200, kKeyDel = 0x5300;
constexpr uint16_t kKeyEnter = 0x1C0D, kKeyEsc = 0x011B, kKeyBackspace = 0x0E08, kKeyTab = 0x0F09;
constexpr uint16_t kKeySpace = 0x3920;
constexpr uint16_t kKeyCtrlBackspace = 0x0E7F, kKeyShiftTab = 0x0F00, kKeyCtrlEnter = 0x1C0A;

}  // namespace pc
