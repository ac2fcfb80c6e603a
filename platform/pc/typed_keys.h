// Keys typed ahead before the program starts: whoever starts it names them (tallix's TALLIX_KEYS,
// read by its executable as it reads TALLIX_MACHINE), and the PC puts them in the BIOS keyboard
// buffer before the program's entry runs, as if the user had typed them at the DOS prompt. The
// program itself still reads nothing but the keyboard.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace pc {

// The BIOS buffer keeps one of its 16 slots free.
constexpr int kMaxTypedKeys = 15;

struct TypedKeys {
  std::array<uint16_t, kMaxTypedKeys> words{};  // BIOS keystroke words, in typing order
  int count = 0;
};

// The keys as typed, one printable ASCII character (20h-7Eh) per key, each the keystroke word of
// the PC's keyboard layout; at most 15; empty text or none is no key. Anything else: false, and
// *why says what is wrong with the text.
bool parse_typed_keys(const char* text, TypedKeys* keys, std::string* why);

// Puts the keys in the started machine's BIOS buffer, in order, with no shift key held after
// them.
void place_typed_keys(const TypedKeys& keys);

}  // namespace pc
