// What the calculator's tests share: a headless machine that records the screen at the moment the
// scripted keys run out, logs the caps that flash, and watches every cell outside the face.
#pragma once

#include <gtest/gtest.h>

#include <charconv>
#include <string>

#include "platform/pc/keyboard_layout.h"
#include "platform/pc/pc.h"
#include "platform/headless/headless.h"
#include "tallix/calc_face.h"
#include "tallix/colours.h"
#include "tallix/screen.h"
#include "tallix/tallix.h"
#include "tests/support/temp_dir.h"

namespace calc_test {

// Distinct attributes, so that lit caps, unlit caps and the status cells tell apart.
constexpr uint8_t status_colour = 0x70, bright_colour = 0x1E, normal_colour = 0x17;
constexpr uint8_t lit_colour = 0x76;

inline bool inside_face(int column, int row) {
  return column >= 48 && column <= 79 && row >= 4 && row <= 20;
}

inline uint8_t char_in(const std::string& page, int column, int row) {
  return static_cast<uint8_t>(page.at(static_cast<size_t>(row * 160 + column * 2)));
}
inline uint8_t attr_in(const std::string& page, int column, int row) {
  return static_cast<uint8_t>(page.at(static_cast<size_t>(row * 160 + column * 2 + 1)));
}
// The display field's text without the blanks before it.
inline std::string field_in(const std::string& page) {
  std::string text;
  for (int column = 51; column <= 76; ++column) text += static_cast<char>(char_in(page, column, 5));
  size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? "" : text.substr(first);
}
inline std::string label_in(const std::string& page) {
  std::string text;
  for (int column = 58; column <= 60; ++column) text += static_cast<char>(char_in(page, column, 6));
  return text;
}
// A value as the shortest text that reads back as the same value, for the names of cases.
inline std::string value_text(double value) {
  char text[32];
  return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}
// The label of a display mode, for the names of cases.
inline const char* mode_name(int16_t mode) {
  switch (mode) {
    case MODE_DEC:
      return "Dec";
    case MODE_HEX:
      return "Hex";
    case MODE_OCT:
      return "Oct";
    case MODE_BIN:
      return "Bin";
  }
  return "Unknown";
}
inline char operator_in(const std::string& page) {
  return static_cast<char>(char_in(page, 54, 6));
}
// The codes of the keys whose caps are lit, in key-table order.
inline std::string lit_keys_in(const std::string& page) {
  std::string keys;
  for (const key_entry& entry : key_table) {
    if (attr_in(page, entry.column, entry.row) == lit_colour) {
      keys += static_cast<char>(entry.key_code);
    }
  }
  return keys;
}

// The headless front end with its watchers. The page starts as a command-line screen of dots
// with a few coloured cells; the colour set is chosen as the program's entry would.
class Machine : public pc::Headless {
 public:
  explicit Machine(pc::MachineKind kind = pc::MachineKind::vga_colour) : pc::Headless(kind) {
    tallix_reset_state();
    fill_page('.', 0x07);
    write_text(0, 0, "status", status_colour);
    write_text(0, 1, "ab", bright_colour);
    write_text(2, 1, "c", normal_colour);
    attr_status = status_colour;
    attr_bright = bright_colour;
    attr_normal = normal_colour;
    attr_key = lit_colour;
    detect_adapter();
    before_ = page_bytes();
  }

  pc::KeyEvent wait_key() override {
    watch_outside();
    if (keys_left() == 0 && at_end_.empty()) {
      at_end_ = page_bytes();
      num_lock_at_end_ = pc::peekb(pc::kBiosSegment, pc::kBdaKeyboardFlags) & pc::kNumLock;
      control87_at_end_ = pc::control87();
    }
    return Headless::wait_key();
  }
  // The program is in a busy wait: a flash or a beep.
  void pace(uint64_t clock_ns) override {
    log_dark_cap();
    if (++paces_ % 32 == 0) watch_outside();
    Headless::pace(clock_ns);
  }

  // Scripts keys as the user types them; in these scripts '~' stands for Shift+Space and '#' for
  // F1 (a key without a character).
  void script(const std::string& keys) {
    for (char c : keys) {
      if (c == '~') {
        key(pc::kKeySpace, pc::kLeftShift);
      } else if (c == '#') {
        key(pc::kKeyF1);
      } else {
        type(std::string(1, c));
      }
    }
  }

  const std::string& page_before() const { return before_; }
  // The page when the script ran out (the program then got Esc); empty when it never did.
  const std::string& page_at_end() const { return at_end_; }
  int cells_changed_outside() const { return changed_outside_; }
  bool num_lock_at_end() const { return num_lock_at_end_ > 0; }
  uint16_t control87_at_end() const { return control87_at_end_; }
  // The key codes of the caps seen dark during busy waits, one per flash, in order.
  const std::string& flashed() const { return flashed_; }
  // The key codes of the caps seen lit during busy waits while unlit in the mode, once each.
  const std::string& lit_unlit() const { return lit_unlit_; }

 private:
  void watch_outside() {
    std::string now = page_bytes();
    for (int row = 0; row < 25; ++row) {
      for (int column = 0; column < 80; ++column) {
        if (inside_face(column, row)) continue;
        size_t at = static_cast<size_t>(row * 160 + column * 2);
        if (now.compare(at, 2, before_, at, 2) != 0) ++changed_outside_;
      }
    }
  }

  // A cap that should be lit but shows attr_normal is being flashed.
  void log_dark_cap() {
    char dark = 0;
    for (const key_entry& entry : key_table) {
      if (key_colour(&entry) == attr_key && attr_at(entry.column, entry.row) == attr_normal) {
        dark = static_cast<char>(entry.key_code);
        break;
      }
    }
    if (dark != 0 && dark != last_dark_) flashed_ += dark;
    last_dark_ = dark;
    if (attr_key == attr_normal) return;  // lit and unlit look alike: nothing to tell
    for (const key_entry& entry : key_table) {
      const char code = static_cast<char>(entry.key_code);
      if (key_colour(&entry) == attr_normal && attr_at(entry.column, entry.row) == attr_key &&
          lit_unlit_.find(code) == std::string::npos) {
        lit_unlit_ += code;
      }
    }
  }

  std::string before_;
  std::string at_end_;
  int changed_outside_ = 0;
  int paces_ = 0;
  int num_lock_at_end_ = -1;
  uint16_t control87_at_end_ = 0;
  std::string flashed_;
  std::string lit_unlit_;
  char last_dark_ = 0;
};

// Runs a test in a fresh directory of its own and goes back (and removes it) afterwards.
class InTempDir : public temp_dir {
 private:
  working_dir inside_{path()};
};

}  // namespace calc_test
