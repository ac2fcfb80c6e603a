// The ASCII chart on a headless PC: a front end that photographs the page every time the program
// waits for a key, a screen to pop up over, and the colour set in distinguishable values.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pc/keyboard_layout.h"
#include "platform/headless/headless.h"
#include "tallix/ascii_chart.h"
#include "tallix/colours.h"
#include "tallix/screen.h"

namespace chart_test {

constexpr uint8_t normal = 0x17, bright = 0x1E, key_colour = 0x4E, status = 0x70;
constexpr uint8_t background = 0x2A;

// The page as it stood while the program waited for a key.
struct Snapshot {
  std::string bytes;
  uint8_t char_at(int column, int row) const {
    return static_cast<uint8_t>(bytes.at(static_cast<size_t>(row * 160 + column * 2)));
  }
  uint8_t attr_at(int column, int row) const {
    return static_cast<uint8_t>(bytes.at(static_cast<size_t>(row * 160 + column * 2 + 1)));
  }
  std::string text(int row, int column = CHART_COLUMN, int count = CHART_WIDTH) const {
    std::string out;
    for (int i = 0; i < count; ++i) out += static_cast<char>(char_at(column + i, row));
    return out;
  }
  // The left code of a data row, read back from its decimal column: tells the page shown.
  int left_code(int data_row) const {
    return std::stoi(text(CHART_FIRST_DATA_ROW + data_row, 53, 3));
  }
  int page() const { return left_code(0) / 32; }
};

class Recorder : public pc::Headless {
 public:
  explicit Recorder(pc::MachineKind kind) : Headless(kind) {}
  pc::KeyEvent wait_key() override {
    waits.push_back({page_bytes()});
    return Headless::wait_key();
  }
  std::vector<Snapshot> waits;
};

// A screen full of another program's text, so that every cell the chart leaves alone shows.
inline void paint_other_program(pc::Headless& pc) {
  pc.fill_page('.', background);
  for (int row = 0; row < 25; ++row) {
    pc.write_text(row, row, "other program row " + std::to_string(row), static_cast<uint8_t>(row));
  }
}

class ChartTest : public ::testing::Test {
 protected:
  explicit ChartTest(pc::MachineKind kind = pc::MachineKind::vga_colour) : pc_(kind) {
    tallix_reset_state();
    paint_other_program(pc_);
    detect_adapter();
    attr_status = status;
    attr_bright = bright;
    attr_normal = normal;
    attr_key = key_colour;
  }
  ~ChartTest() override { tallix_reset_state(); }

  void keys(const std::vector<uint16_t>& words) {
    for (uint16_t word : words) pc_.key(word);
  }
  // Runs the chart over the scripted keys; the script running dry answers Esc.
  int16_t run() {
    int16_t result = run_ascii_chart();
    EXPECT_FALSE(pc_.waits.empty());
    return result;
  }
  // The page after every scripted key, before the Esc that ends the run.
  const Snapshot& last_shown() const { return pc_.waits.back(); }

  Recorder pc_;
};

}  // namespace chart_test
