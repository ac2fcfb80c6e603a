// Saving the text page into a heap block and putting it back.
#include <gtest/gtest.h>

#include <string>

#include "tests/tallix/shell/screen_fixture.h"

namespace {

using SavedScreen = OnEachAdapter;

// A page where every byte differs from its neighbours, so a shifted copy shows.
void fill_with_pattern(pc::Headless& h) {
  for (int row = 0; row < 25; ++row) {
    std::string text;
    for (int column = 0; column < 80; ++column) text += static_cast<char>(row * 7 + column);
    h.write_text(0, row, text, static_cast<uint8_t>(row * 16 + 3));
  }
}

TEST_P(SavedScreen, SaveHoldsThePageByteForByte) {
  fill_with_pattern(h);
  const std::string page = h.page_bytes();
  const saved_screen block = save_screen();
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block[0], 25);
  EXPECT_EQ(block[1], 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(block + 2), 4000), page);
  for (int i = 4002; i < SAVED_SCREEN_BYTES; ++i) ASSERT_EQ(block[i], 0) << i;
  EXPECT_EQ(pc::retrace_starts_seen(), waits() ? 4u : 0u);
  EXPECT_TRUE(pc::interrupts_enabled());
}

TEST_P(SavedScreen, RestorePutsThePageBackAndKeepsTheBlock) {
  fill_with_pattern(h);
  const std::string page = h.page_bytes();
  const saved_screen block = save_screen();
  ASSERT_NE(block, nullptr);
  const std::string saved(reinterpret_cast<const char*>(block), SAVED_SCREEN_BYTES);
  h.fill_page('#', 0x4F);
  const uint64_t waits_before = pc::retrace_starts_seen();
  restore_screen(block);
  EXPECT_EQ(h.page_bytes(), page);
  EXPECT_EQ(pc::retrace_starts_seen() - waits_before, waits() ? 4u : 0u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(block), SAVED_SCREEN_BYTES), saved);
  restore_screen(block);  // the block stays valid for another restore
  EXPECT_EQ(h.page_bytes(), page);
}

TEST_P(SavedScreen, SaveThenRestoreLeavesThePageAsItWas) {
  fill_with_pattern(h);
  const std::string page = h.page_bytes();
  restore_screen(save_screen());
  EXPECT_EQ(h.page_bytes(), page);
}

TEST_P(SavedScreen, RestoreWithNoBlockChangesNothing) {
  fill_with_pattern(h);
  const std::string page = h.page_bytes();
  restore_screen(nullptr);
  EXPECT_EQ(h.page_bytes(), page);
  EXPECT_EQ(pc::retrace_starts_seen(), 0u);
}

TEST_P(SavedScreen, ARowCountBeyondTheBlockIsNotTrusted) {
  const saved_screen block = save_screen();
  ASSERT_NE(block, nullptr);
  block[0] = 0xFF;  // 32767 rows would read far past the 8002 bytes
  block[1] = 0x7F;
  const uint16_t base = adapter_state.screen_base;
  pc::pokeb(pc::kVideoSegment, static_cast<uint16_t>(base + 4000), 0x55);
  pc::pokeb(pc::kVideoSegment, static_cast<uint16_t>(base + 8000), 0x66);
  restore_screen(block);
  // As many rows as the block holds came back: the zero-filled rest, and nothing after it.
  EXPECT_EQ(pc::peekb(pc::kVideoSegment, static_cast<uint16_t>(base + 4000)), 0);
  EXPECT_EQ(pc::peekb(pc::kVideoSegment, static_cast<uint16_t>(base + 8000)), 0x66);
}

ON_EACH_ADAPTER(SavedScreen);

}  // namespace
