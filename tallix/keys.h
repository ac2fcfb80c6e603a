// tallix's key codes, as read_key gives them (the character code of a keystroke that has one),
// and the step of the display mode that Space and Shift+Space take, in one place for every tool.
#pragma once

#include <cstdint>

constexpr uint16_t KEY_BACKSPACE = 0x08;
constexpr uint16_t KEY_ENTER = 0x0D;
constexpr uint16_t KEY_ESC = 0x1B;
constexpr uint16_t KEY_SPACE = 0x20;

// The keyboard flag bits of the right and the left Shift key.
constexpr uint8_t EITHER_SHIFT = 0x03;

// The mode after Space: one forward, or with Shift held one backward (three forward).
constexpr int16_t display_mode_after_space(int16_t mode, bool shift) {
  return static_cast<int16_t>((mode + (shift ? 3 : 1)) % 4);
}
