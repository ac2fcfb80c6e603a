/*
 * Checks the path from a PC attribute byte to the escape sequence that shows it. look_of turns the
 * byte into a Look for one kind of display, with its colours already in ANSI order, and sgr_change
 * writes the SGR sequence that leads from one Look to another. Two further questions are asked of
 * attributes: whether a glyph is hidden, and whether a blank cell would look the same under two
 * Looks. The tests share no state.
 */
#include "platform/term/attributes.h"

#include <gtest/gtest.h>

namespace tty {
namespace {

TEST(Attributes, PcColoursInAnsiOrder) {
  // PC and ANSI numbers differ by swapping bits 0 and 2, while bit 3, the brightness, stays: PC 3
  // (011) becomes 6 (110) and PC 9 becomes 12. The swap undoes itself, so the way back must give
  // the same number.
  const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int pc = 0; pc < 16; ++pc) {
    EXPECT_EQ(ansi_colour(pc), expected[pc]) << "PC colour " << pc;
    EXPECT_EQ(pc_colour(ansi_colour(pc)), pc);
  }
}

TEST(Attributes, ColourLooks) {
  // Bright white on blue; yellow (brown made bright) on red; blinking light grey on black.
  const Look white_on_blue = look_of(0x1F, Display::colour16);
  // In 0x1F the low four bits are foreground 15 and bits 4 to 6 are background 1, which is ANSI 4;
  // bit 7 is blink, not a bright background.
  EXPECT_EQ(white_on_blue.fg, 15);
  EXPECT_EQ(white_on_blue.bg, 4);
  EXPECT_FALSE(white_on_blue.blink);
  const Look yellow_on_red = look_of(0x4E, Display::colour16);
  EXPECT_EQ(yellow_on_red.fg, 11);
  EXPECT_EQ(yellow_on_red.bg, 1);
  EXPECT_TRUE(look_of(0x87, Display::colour16).blink);
  EXPECT_EQ(look_of(0x87, Display::colour16).bg, 0);
  // With eight colours the bright foregrounds are bold.
  const Look bold_yellow = look_of(0x0E, Display::colour8);
  // PC colour 14 is ANSI 11, which eight colours show as 3 with bold.
  EXPECT_EQ(bold_yellow.fg, 3);
  EXPECT_TRUE(bold_yellow.bold);
  EXPECT_FALSE(hides_glyph(0x00, Display::colour16));  // black on black is still a colour
}

TEST(Attributes, MonochromeLooks) {
  const struct {
    uint8_t attr;
    bool hidden, reverse, underline, bold, blink;
  } cases[] = {
      {0x00, true, false, false, false, false},  {0x08, true, false, false, false, false},
      {0x80, true, false, false, false, false},  {0x88, true, false, false, false, false},
      {0x07, false, false, false, false, false}, {0x0F, false, false, false, true, false},
      {0x01, false, false, true, false, false},  {0x09, false, false, true, true, false},
      {0x70, false, true, false, false, false},  {0x78, false, true, false, true, false},
      {0x87, false, false, false, false, true},  {0x71, false, false, true, false, false},
  };
  // The low three bits decide underline: 0x71 has the value 1 there and is underlined, not
  // reversed, though its background bits match those of 0x70. With 0 there and no background the
  // glyph is hidden, whatever the bold and blink bits say.
  for (const auto& c : cases) {
    const Look look = look_of(c.attr, Display::mono);
    SCOPED_TRACE(testing::Message() << "attribute " << std::hex << int(c.attr));
    EXPECT_EQ(hides_glyph(c.attr, Display::mono), c.hidden);
    EXPECT_EQ(look.reverse, c.reverse);
    EXPECT_EQ(look.underline, c.underline);
    EXPECT_EQ(look.bold, c.bold);
    EXPECT_EQ(look.blink, c.blink);
    // -1 stands for no colour, so sgr_change adds no colour parameters on a mono display.
    EXPECT_EQ(look.fg, -1);
    EXPECT_EQ(look.bg, -1);
  }
}

TEST(Attributes, SgrFromUnknownStartsAfresh) {
  // With no earlier Look the terminal's state is unknown, so the sequence starts with 0 to clear
  // it.
  EXPECT_EQ(sgr_change(nullptr, look_of(0x1F, Display::colour16)), "\x1b[0;97;44m");
  EXPECT_EQ(sgr_change(nullptr, look_of(0x07, Display::colour16)), "\x1b[0;37;40m");
  // 0x9C is blink (5), foreground 12 as ANSI 9 (91) and background 1 as ANSI 4 (44).
  EXPECT_EQ(sgr_change(nullptr, look_of(0x9C, Display::colour16)), "\x1b[0;5;91;44m");
  EXPECT_EQ(sgr_change(nullptr, look_of(0x07, Display::mono)), "\x1b[0m");
  EXPECT_EQ(sgr_change(nullptr, look_of(0x79, Display::mono)), "\x1b[0;1;4m");
}

TEST(Attributes, SgrChangesOnlyWhatDiffers) {
  const Look a = look_of(0x1F, Display::colour16), b = look_of(0x1E, Display::colour16);
  EXPECT_EQ(sgr_change(&a, a), "");
  EXPECT_EQ(sgr_change(&a, b), "\x1b[93m");
  const Look blinking = look_of(0x9F, Display::colour16);
  EXPECT_EQ(sgr_change(&blinking, a), "\x1b[25m");
  // Turning many things off costs more than starting again.
  const Look busy = look_of(0xF8, Display::mono);  // reverse, bold, blink
  // Switching off the three one by one would take 22, 25 and 27; a single 0 is shorter and right
  // here because the target has no style left to set.
  EXPECT_EQ(sgr_change(&busy, look_of(0x07, Display::mono)), "\x1b[0m");
}

TEST(Attributes, BlanksDependOnlyOnWhatShows) {
  const Look white_on_blue = look_of(0x1F, Display::colour16);
  // A blank shows its background but no glyph, so a different foreground, blink or bold does not
  // matter; underline and reverse still show.
  EXPECT_TRUE(blank_looks_same(white_on_blue, look_of(0x14, Display::colour16)));
  EXPECT_TRUE(blank_looks_same(white_on_blue, look_of(0x9F, Display::colour16)));
  EXPECT_FALSE(blank_looks_same(white_on_blue, look_of(0x2F, Display::colour16)));
  EXPECT_FALSE(blank_looks_same(look_of(0x07, Display::mono), look_of(0x01, Display::mono)));
  EXPECT_FALSE(blank_looks_same(look_of(0x70, Display::mono), look_of(0x07, Display::mono)));
  EXPECT_TRUE(blank_looks_same(look_of(0x07, Display::mono), look_of(0x0F, Display::mono)));
}

}  // namespace
}  // namespace tty
