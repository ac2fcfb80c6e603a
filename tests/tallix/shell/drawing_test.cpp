// Drawing into video memory: text, repeated cells and attribute runs.
#include <gtest/gtest.h>

#include <string>

#include "tests/tallix/shell/screen_fixture.h"

namespace {

using Drawing = OnEachAdapter;

TEST_P(Drawing, EmptyTextWritesNothing) {
  const std::string before = h.page_bytes();
  put_text(10, 3, "", 0x4F);
  EXPECT_EQ(h.page_bytes(), before);
  EXPECT_EQ(pc::retrace_starts_seen(), 0u);
}

// Thirty characters from column 50 end exactly in column 79, so nothing may spill into row 3,
// neither a character nor an attribute.
TEST_P(Drawing, TextFillsTheRowAndGoesOnAtTheNextOne) {
  const std::string thirty = "abcdefghijklmnopqrstuvwxyz0123";
  put_text(50, 2, thirty.c_str(), 0x1E);
  EXPECT_EQ(h.row_text(2, 50, 30), thirty);
  EXPECT_EQ(h.char_at(0, 3), ' ');
  EXPECT_EQ(h.char_at(49, 2), ' ');
  for (int column = 50; column < 80; ++column) EXPECT_EQ(h.attr_at(column, 2), 0x1E) << column;
  EXPECT_EQ(h.attr_at(0, 3), 0x07);

  // Five of the seven characters fit in columns 75 to 79; the last two land in columns 0 and 1 of
  // row 6, in the same attribute.
  put_text(75, 5, "longer!", 0x70);
  EXPECT_EQ(h.row_text(5, 75, 5), "longe");
  EXPECT_EQ(h.row_text(6, 0, 3), "r! ");
  EXPECT_EQ(h.attr_at(1, 6), 0x70);
  EXPECT_EQ(adapter_state.draw_attr, 0x70);
  EXPECT_TRUE(pc::interrupts_enabled());
}

// The text goes into the cells as raw bytes, so a carriage return or backspace takes up a cell and
// moves nothing; only the terminating zero ends it.
TEST_P(Drawing, ControlCodesAreGlyphs) {
  put_text(0, 0, "\a\r\n\b\x1b\xff", 0x07);
  EXPECT_EQ(h.row_text(0, 0, 6), "\a\r\n\b\x1b\xff");
  EXPECT_EQ(h.char_at(6, 0), ' ');
}

TEST_P(Drawing, EveryByteOfTextWaitsForItsOwnRetrace) {
  put_text(0, 0, "abc", 0x07);
  EXPECT_EQ(pc::retrace_starts_seen(), waits() ? 6u : 0u);  // a character and an attribute each
}

// The run covers columns 10 to 35. The x left in columns 9 and 36 would show a run one cell too
// long or misplaced, and 26 cells of two bytes each make the 52 retraces.
TEST_P(Drawing, RepeatClearsARunInOneAttribute) {
  h.write_text(0, 4, std::string(80, 'x'), 0x07);
  put_repeat(10, 4, 26, ' ', 0x30);
  EXPECT_EQ(h.row_text(4, 9, 28), "x" + std::string(26, ' ') + "x");
  for (int column = 10; column < 36; ++column) EXPECT_EQ(h.attr_at(column, 4), 0x30) << column;
  EXPECT_EQ(h.attr_at(9, 4), 0x07);
  EXPECT_EQ(h.attr_at(36, 4), 0x07);
  EXPECT_EQ(adapter_state.draw_attr, 0x30);
  EXPECT_EQ(pc::retrace_starts_seen(), waits() ? 52u : 0u);
}

// Fourteen cells from column 70 are ten in row 7 and four in row 8. The single wait covers the
// whole run, unlike put_text and put_repeat, which wait for every byte.
TEST_P(Drawing, PaintChangesAttributesOnlyWithOneWait) {
  h.write_text(70, 7, "0123456789ABCDEFGHIJ", 0x07);  // runs on into row 8
  paint_attr(70, 7, 14, 0x4E);
  EXPECT_EQ(h.row_text(7, 70, 10), "0123456789");
  EXPECT_EQ(h.row_text(8, 0, 10), "ABCDEFGHIJ");
  for (int column = 70; column < 80; ++column) EXPECT_EQ(h.attr_at(column, 7), 0x4E) << column;
  for (int column = 0; column < 4; ++column) EXPECT_EQ(h.attr_at(column, 8), 0x4E) << column;
  EXPECT_EQ(h.attr_at(69, 7), 0x07);
  EXPECT_EQ(h.attr_at(4, 8), 0x07);
  EXPECT_EQ(pc::retrace_starts_seen(), waits() ? 1u : 0u);
  EXPECT_TRUE(pc::interrupts_enabled());
}

ON_EACH_ADAPTER(Drawing);

}  // namespace
