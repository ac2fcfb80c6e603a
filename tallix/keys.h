// tallix's key codes, as read_key gives them (the character code of a keystroke that has one),
// and the keyboard flag of the Shift keys, in one place for every tool.
#pragma once

#include <cstdint>

constexpr uint16_t KEY_BACKSPACE = 0x08;
constexpr uint16_t KEY_ENTER = 0x0D;
constexpr uint16_t KEY_ESC = 0x1B;
constexpr uint16_t KEY_SPACE = 0x20;

// The keyboard flag bits of the right and the left Shift key.
constexpr uint8_t EITHER_SHIFT = 0x03;
