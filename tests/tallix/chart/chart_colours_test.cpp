// The chart's colours: the frame in attr_normal with the title and legend in attr_key, data rows
// alternating attr_normal and attr_bright with their outer lines always in attr_normal.
#include "tests/tallix/chart/chart_support.h"

namespace chart_test {
namespace {

struct Span {
  int row, first_column, last_column;
  uint8_t attr;
};

void expect_spans(const Snapshot& shown, const std::vector<Span>& spans) {
  for (const Span& s : spans) {
    for (int column = s.first_column; column <= s.last_column; ++column) {
      EXPECT_EQ(shown.attr_at(column, s.row), s.attr) << "cell " << column << "," << s.row;
    }
  }
}

TEST_F(ChartTest, FrameInNormalWithTitleAndLegendInKeyColour) {
  run();
  expect_spans(last_shown(), {
                                 {CHART_TOP_ROW, 50, 57, normal},
                                 {CHART_TOP_ROW, 58, 71, key_colour},
                                 {CHART_TOP_ROW, 72, 79, normal},
                                 {CHART_HEADER_ROW, 50, 79, normal},
                                 {CHART_BOTTOM_ROW, 50, 51, normal},
                                 {CHART_BOTTOM_ROW, 52, 77, key_colour},
                                 {CHART_BOTTOM_ROW, 78, 79, normal},
                             });
}

class ChartRowColours : public ChartTest, public ::testing::WithParamInterface<bool> {};

// Even rows wholly in attr_normal; odd rows in attr_bright, the middle line included, but for the
// outer lines at columns 51 and 78.
TEST_P(ChartRowColours, AlternateWithOuterLinesInNormal) {
  if (GetParam()) keys({pc::kKeyF1});
  run();
  const Snapshot& shown = last_shown();
  ASSERT_EQ(shown.text(CHART_FIRST_DATA_ROW, 61, 3) == "NUL", GetParam());
  for (int i = 0; i < CHART_DATA_ROWS; ++i) {
    const int row = CHART_FIRST_DATA_ROW + i;
    const uint8_t own = i % 2 == 1 ? bright : normal;
    expect_spans(shown, {{row, 50, 50, own},
                         {row, 51, 51, normal},
                         {row, 52, 77, own},
                         {row, 78, 78, normal},
                         {row, 79, 79, own}});
  }
}

INSTANTIATE_TEST_SUITE_P(Chart, ChartRowColours, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "names" : "characters"; });

// Page 2 row 1 (screen row 7) is an odd row: its A and Q in attr_bright.
TEST_F(ChartTest, PageTwoRowOneInBright) {
  keys({pc::kKeyPgDn, pc::kKeyPgDn});
  run();
  EXPECT_EQ(last_shown().char_at(62, 7), 'A');
  EXPECT_EQ(last_shown().attr_at(62, 7), bright);
  EXPECT_EQ(last_shown().char_at(75, 7), 'Q');
  EXPECT_EQ(last_shown().attr_at(75, 7), bright);
}

// Only the box changes: every cell left of column 50, and rows 0-3, 23 and 24, stay as they were.
TEST_F(ChartTest, LeavesTheRestOfTheScreenAlone) {
  const std::string before = pc_.page_bytes();
  run();
  for (int row = 0; row < 25; ++row) {
    const bool box_row = row >= CHART_TOP_ROW && row <= CHART_BOTTOM_ROW;
    for (int column = 0; column < 80; ++column) {
      if (box_row && column >= CHART_COLUMN) continue;
      const size_t at = static_cast<size_t>(row * 160 + column * 2);
      ASSERT_EQ(last_shown().bytes.substr(at, 2), before.substr(at, 2))
          << "cell " << column << "," << row;
    }
  }
}

}  // namespace
}  // namespace chart_test
