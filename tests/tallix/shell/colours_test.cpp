// The colour set: sampled from three cells of the screen, and the rule that derives the key
// attribute or falls back to the fixed scheme.
#include "tallix/colours.h"

#include <gtest/gtest.h>

#include <ostream>

#include "platform/pc/pc.h"
#include "platform/headless/headless.h"
#include "tallix/screen.h"
#include "tests/support/case_names.h"
#include "tests/tallix/shell/screen_fixture.h"

namespace {

// Tests the colour set in two separate steps. The rule cases load the three sampled attributes
// straight into the globals, run apply_colour_rule and compare all four results. The sampling
// cases put known attributes into screen cells and check what sample_colours stores before any
// rule is applied.
struct RuleCase {
  const char* name;
  int16_t status, bright, normal;                           // sampled
  int16_t want_status, want_bright, want_normal, want_key;  // the colour set
};
void PrintTo(const RuleCase& c, std::ostream* os) {
  *os << c.name;
}

class ColourRule : public testing::TestWithParam<RuleCase> {};

TEST_P(ColourRule, GivesTheColourSet) {
  const RuleCase& c = GetParam();
  attr_status = c.status;
  attr_bright = c.bright;
  attr_normal = c.normal;
  // No case expects -1, so a rule that leaves the key attribute unset fails.
  attr_key = -1;
  apply_colour_rule();
  EXPECT_EQ(attr_status, c.want_status);
  EXPECT_EQ(attr_bright, c.want_bright);
  EXPECT_EQ(attr_normal, c.want_normal);
  EXPECT_EQ(attr_key, c.want_key);
}

// Equal bright and normal give the fixed scheme. Otherwise the expected key fits status OR the low
// three bits of bright: 0x70 | 6 = 0x76, while 0x1F | 2 stays 0x1F. A bright of 0x0F keeps its
// intensity bit and gives 0x7F; 0x8F gives 0x77.
INSTANTIATE_TEST_SUITE_P(
    Cases, ColourRule,
    testing::Values(
        RuleCase{"PlainScreenGetsFixedScheme", 0x07, 0x07, 0x07, 0x70, 0x0F, 0x07, 0x70},
        RuleCase{"SameBrightAndNormal", 0x1F, 0x4E, 0x4E, 0x70, 0x0F, 0x07, 0x70},
        RuleCase{"ForegroundWithoutIntensity", 0x70, 0x1E, 0x17, 0x70, 0x1E, 0x17, 0x76},
        RuleCase{"BrightWhiteKeepsIntensity", 0x70, 0x0F, 0x07, 0x70, 0x0F, 0x07, 0x7F},
        RuleCase{"StatusForegroundStays", 0x1F, 0x1A, 0x17, 0x1F, 0x1A, 0x17, 0x1F},
        RuleCase{"BlinkingBrightWhiteIsNotBrightWhite", 0x70, 0x8F, 0x07, 0x70, 0x8F, 0x07, 0x77}),
    named_by_name());

using SampleColours = OnEachAdapter;

TEST_P(SampleColours, ReadsCellsZeroZeroOneOneAndTwoOne) {
  h.fill_page(' ', 0x07);
  h.write_text(0, 0, "A", 0x70);
  h.write_text(1, 1, "B", 0x1E);
  h.write_text(2, 1, "C", 0x97);
  h.write_text(0, 1, "D", 0x55);  // cells around them do not count
  h.write_text(1, 0, "E", 0x66);
  sample_colours();
  EXPECT_EQ(attr_status, 0x70);
  EXPECT_EQ(attr_bright, 0x1E);
  EXPECT_EQ(attr_normal, 0x97);  // read as a value 0-255
  // Sampling must not wait for a retrace, even on the adapters where drawing does.
  EXPECT_EQ(pc::retrace_starts_seen(), 0u);
}

ON_EACH_ADAPTER(SampleColours);

}  // namespace
