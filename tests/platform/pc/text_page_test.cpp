// The front end's view of the machine: the page copied out and loaded in on each adapter, the
// cursor kept inside the page, and Num Lock.
#include "platform/pc/text_page.h"

#include <gtest/gtest.h>

#include "platform/headless/headless.h"
#include "platform/pc/pc.h"
#include "tests/platform/pc/kind_name.h"

namespace pc {
namespace {

class TextPageTest : public testing::TestWithParam<MachineKind> {};

TEST_P(TextPageTest, LoadAndCopyUseTheAdaptersPage) {
  Headless h(GetParam());
  TextPage page;
  for (int i = 0; i < kPageBytes; ++i) page[i] = static_cast<uint8_t>(i * 7);
  load_text_page(page);
  EXPECT_EQ(copy_text_page(), page);
  const uint16_t base = GetParam() == MachineKind::mono ? kMonoPage : kColourPage;
  EXPECT_EQ(peekb(kVideoSegment, static_cast<uint16_t>(base + cell_offset(79, 24) + 1)),
            page[kPageBytes - 1]);
  EXPECT_EQ(video_offset(3, 2), base + 2 * kRowBytes + 3 * 2);
  // The other adapter's page is not touched.
  const uint16_t other = base == kMonoPage ? kColourPage : kMonoPage;
  EXPECT_EQ(peekb(kVideoSegment, other), 0);
}

// A store marks the cell it lands in, character or attribute byte, whatever value it stores; a
// store beside the page or into the other adapter's page marks nothing; seeding clears the marks.
TEST_P(TextPageTest, StoresMarkTheirCellsWrittenUntilThePageIsSeeded) {
  Headless h(GetParam());
  EXPECT_TRUE(written_cells().none()) << "a fresh machine's blank page was written";
  const uint16_t base = GetParam() == MachineKind::mono ? kMonoPage : kColourPage;
  const uint16_t other = base == kMonoPage ? kColourPage : kMonoPage;
  const uint16_t first = base;
  pokeb(kVideoSegment, static_cast<uint16_t>(base - 1), 1);           // the byte before the page
  pokeb(kVideoSegment, static_cast<uint16_t>(base + kPageBytes), 1);  // the one after it
  pokeb(kVideoSegment, other, 1);
  EXPECT_TRUE(written_cells().none());
  const TextCell same = text_cell(5, 3);
  pokeb(kVideoSegment, video_offset(5, 3), same.ch);  // the value it already held
  pokew(kVideoSegment, video_offset(79, 24), 0x0720);
  pokeb(kVideoSegment, static_cast<uint16_t>(video_offset(10, 0) + 1), 0x1F);  // attribute only
  pokeb(kVideoSegment, first, 'x');
  WrittenCells expected;
  for (const int cell : {3 * kTextColumns + 5, kTextCells - 1, 10, 0}) expected.set(cell);
  EXPECT_EQ(written_cells(), expected);
  // Through a segment of its own, the same cell: the address is what counts.
  pokeb(static_cast<uint16_t>(kVideoSegment + base / 16 + 1), 2, 'y');  // cell 9's character
  expected.set(9);
  EXPECT_EQ(written_cells(), expected);
  seed_text_page(copy_text_page());
  EXPECT_TRUE(written_cells().none());
  load_text_page(filled_text_page(' ', 0x07));
  EXPECT_TRUE(written_cells().all()) << "loading a page is storing every cell";
  forget_writes();
  EXPECT_TRUE(written_cells().none());
  pokeb(kVideoSegment, first, 'x');
  start(GetParam(), front_end());
  EXPECT_TRUE(written_cells().none()) << "a new start seeds a blank page";
}

INSTANTIATE_TEST_SUITE_P(Kinds, TextPageTest,
                         testing::Values(MachineKind::vga_colour, MachineKind::cga_colour,
                                         MachineKind::mono),
                         [](const auto& info) { return kind_name(info.param); });

TEST(Cursor, StaysInsideThePageAndFollowsTheShape) {
  Headless h;
  set_cursor_position(30, 99);  // a terminal row beyond the page
  EXPECT_EQ(peekw(kBiosSegment, kBdaCursorPos), 0x184F);
  pokew(kBiosSegment, kBdaCursorPos, 0x3F7F);  // a program may write anything there
  EXPECT_EQ(cursor_state(), (CursorState{24, 79, true}));
  set_cursor_position(6, 12);
  Regs regs;
  regs.ax = 0x0100;
  regs.cx = 0x2000;
  int86(0x10, regs);
  EXPECT_EQ(cursor_state(), (CursorState{6, 12, false}));
  regs.ax = 0x0100;
  regs.cx = 0x0607;
  int86(0x10, regs);
  EXPECT_TRUE(cursor_state().visible);
}

TEST(NumLock, IsTheFlagBytesBitFive) {
  Headless h;
  EXPECT_FALSE(num_lock_on());
  pokeb(kBiosSegment, kBdaKeyboardFlags, static_cast<uint8_t>(~kNumLock));
  EXPECT_FALSE(num_lock_on());
  pokeb(kBiosSegment, kBdaKeyboardFlags, kNumLock);
  EXPECT_TRUE(num_lock_on());
}

}  // namespace
}  // namespace pc
