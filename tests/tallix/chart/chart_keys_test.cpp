// How the chart answers keys: moving through the pages, beeping at the rest, and leaving.
#include "tests/platform/pc/kind_name.h"
#include "tests/tallix/chart/chart_support.h"

namespace chart_test {
namespace {

using namespace pc;  // the key words

// The keys are pressed from page 0, where the chart opens, and page is the one expected after the
// last of them. No row ends with Esc, because a script that runs dry answers Esc by itself.
struct MoveCase {
  const char* what;
  std::vector<uint16_t> keys;
  int page;
};
// GoogleTest finds PrintTo by the type of its argument, so a failing case is reported by its name
// and not as a dump of its bytes.
void PrintTo(const MoveCase& c, std::ostream* os) {
  *os << c.what;
}

class ChartMoves : public ChartTest, public ::testing::WithParamInterface<MoveCase> {};

// The chart waits once more after the last scripted key, and that wait is the snapshot
// last_shown() returns. Its page() divides the first left code by 32, so a row starting with 224
// reads as page 7.
TEST_P(ChartMoves, LandsOnThePage) {
  keys(GetParam().keys);
  run();
  EXPECT_EQ(last_shown().page(), GetParam().page);
  // A key that moves must stay silent, even where it wraps round.
  EXPECT_EQ(pc_.speaker_ons(), 0);
}

// There are eight pages, 0 to 7, and wrapping joins the two ends. In home_from_page_5, End goes to
// 7, two PgUp go to 5 and Home to 0; once_round presses PgDn eight times and is back at 0. F1 also
// returns to page 0, from whichever page it is pressed on.
const MoveCase move_cases[] = {
    {"opens_on_page_0", {}, 0},
    {"up_from_0_wraps", {kKeyUp}, 7},
    {"pgup_from_0_wraps", {kKeyPgUp}, 7},
    {"left_from_0_wraps", {kKeyLeft}, 7},
    {"down_from_7_wraps", {kKeyEnd, kKeyDown}, 0},
    {"pgdn_from_7_wraps", {kKeyEnd, kKeyPgDn}, 0},
    {"right_from_7_wraps", {kKeyEnd, kKeyRight}, 0},
    {"down", {kKeyDown}, 1},
    {"right_twice", {kKeyRight, kKeyRight}, 2},
    {"pgdn_then_up", {kKeyPgDn, kKeyPgDn, kKeyPgDn, kKeyUp}, 2},
    {"left_from_7", {kKeyEnd, kKeyLeft}, 6},
    {"end_from_page_2", {kKeyPgDn, kKeyPgDn, kKeyEnd}, 7},
    {"home_from_page_5", {kKeyEnd, kKeyPgUp, kKeyPgUp, kKeyHome}, 0},
    {"f1_from_page_4", {kKeyEnd, kKeyUp, kKeyUp, kKeyUp, kKeyF1}, 0},
    {"once_round",
     {kKeyPgDn, kKeyPgDn, kKeyPgDn, kKeyPgDn, kKeyPgDn, kKeyPgDn, kKeyPgDn, kKeyPgDn},
     0},
};

INSTANTIATE_TEST_SUITE_P(Chart, ChartMoves, ::testing::ValuesIn(move_cases),
                         [](const auto& info) { return std::string(info.param.what); });

// The word holds the scan code in its high byte and the character in its low byte: 0x1E61 is scan
// code 1E with the character 'a'.
struct BeepCase {
  const char* what;
  uint16_t word;
};
void PrintTo(const BeepCase& c, std::ostream* os) {
  *os << c.what;
}

class ChartBeeps : public ChartTest, public ::testing::WithParamInterface<BeepCase> {};

// From page 2 the key beeps once, and the page is drawn again exactly as it was.
TEST_P(ChartBeeps, BeepsAndKeepsThePage) {
  keys({kKeyPgDn, kKeyPgDn, GetParam().word});
  run();
  // One wait at the opening and one after each of the three keys make four. The count is asserted
  // first because waits[3] is indexed below.
  ASSERT_EQ(pc_.waits.size(), 4u);
  EXPECT_EQ(pc_.speaker_ons(), 1);
  // waits[2] is page 2 before the odd key and waits[3] the same page after it; characters and
  // attributes are both compared.
  EXPECT_EQ(pc_.waits[3].bytes, pc_.waits[2].bytes);
  EXPECT_EQ(last_shown().page(), 2);
}

// The scan_ cases fill the gaps between the cursor keys' scan codes, so a range test in place of
// exact matches would fail here. The case grey_up has the scan code of the Up arrow but E0 in its
// low byte, and it has to beep too.
const BeepCase beep_cases[] = {
    {"letter", 0x1E61},    {"capital", 0x1E41},  {"digit", 0x0635},
    {"space", kKeySpace},  {"tab", kKeyTab},     {"backspace", kKeyBackspace},
    {"ctrl_a", 0x1E01},    {"grey_up", 0x48E0},  {"f2", kKeyF2},
    {"f10", kKeyF10},      {"scan_45", 0x4500},  {"scan_46", 0x4600},
    {"scan_4a", 0x4A00},   {"scan_4c", 0x4C00},  {"scan_4e", 0x4E00},
    {"insert", kKeyIns},   {"delete", kKeyDel},  {"alt_a", 0x1E00},
    {"ctrl_home", 0x7700}, {"shift_f1", 0x5400},
};

INSTANTIATE_TEST_SUITE_P(Chart, ChartBeeps, ::testing::ValuesIn(beep_cases),
                         [](const auto& info) { return std::string(info.param.what); });

// The letter, F2 and Tab give the three beeps; PgDn between them moves to page 1 in silence, so a
// beep neither stops the chart nor swallows the next key.
TEST_F(ChartTest, EveryUnhandledKeyBeepsOnItsOwn) {
  keys({0x1E61, kKeyF2, kKeyPgDn, kKeyTab});
  run();
  EXPECT_EQ(pc_.speaker_ons(), 3);
  EXPECT_EQ(last_shown().page(), 1);
}

// Each script ends with the key that leaves: result is 1 after Esc and 0 after Enter.
struct LeaveCase {
  const char* what;
  std::vector<uint16_t> keys;
  int16_t result;
};
void PrintTo(const LeaveCase& c, std::ostream* os) {
  *os << c.what;
}

class ChartLeaves : public ChartTest, public ::testing::WithParamInterface<LeaveCase> {};

// The screen comes back byte for byte, whatever the chart showed last.
TEST_P(ChartLeaves, ReturnsItsResultAndPutsTheScreenBack) {
  const std::string before = pc_.page_bytes();
  keys(GetParam().keys);
  EXPECT_EQ(run(), GetParam().result);
  // Running dry would also answer Esc and return 1, so this shows that the scripted key itself
  // closed the chart.
  EXPECT_FALSE(pc_.ran_dry());
  EXPECT_EQ(pc_.keys_left(), 0u);
  EXPECT_EQ(pc_.page_bytes(), before);
}

// The two ctrl_ cases carry the character of Enter (0D) or Esc (1B) with the scan code of another
// key, so leaving must depend on the character and not on the whole word.
const LeaveCase leave_cases[] = {
    {"esc_at_once", {kKeyEsc}, 1},
    {"enter_at_once", {kKeyEnter}, 0},
    {"esc_after_moving", {kKeyEnd, kKeyUp, 0x1E61, kKeyEsc}, 1},
    {"enter_with_names", {kKeyF1, kKeyEnter}, 0},
    {"ctrl_m_is_enter", {0x320D}, 0},
    {"ctrl_bracket_is_esc", {0x1A1B}, 1},
};

INSTANTIATE_TEST_SUITE_P(Chart, ChartLeaves, ::testing::ValuesIn(leave_cases),
                         [](const auto& info) { return std::string(info.param.what); });

// Keys after the one that leaves stay for whoever reads next.
TEST_F(ChartTest, StopsReadingAtEsc) {
  // The first PgDn and the Esc are read, so one key of the three is left.
  keys({kKeyPgDn, kKeyEsc, kKeyPgDn});
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(pc_.keys_left(), 1u);
}

// The names flag lasts for the rest of the run: the chart opened again starts on page 0 with names.
TEST_F(ChartTest, NamesFlagOutlivesTheChart) {
  // F1 switches the names on and goes back to page 0. The second run gets only Esc and so adds a
  // single snapshot, which is the one waits.back() reads.
  keys({kKeyPgDn, kKeyF1, kKeyEsc});
  run();
  EXPECT_EQ(show_names, 1);
  keys({kKeyEsc});
  run();
  EXPECT_EQ(pc_.waits.back().text(CHART_FIRST_DATA_ROW, 61, 3), "NUL");
}

// Any value of the flag other than 0 is switched off by F1.
TEST_F(ChartTest, F1ClearsAnyOtherFlagValue) {
  // Flipping the lowest bit would turn 5 into 4 and leave the names on; the test demands 0.
  show_names = 5;
  keys({kKeyF1, kKeyEsc});
  run();
  EXPECT_EQ(show_names, 0);
}

// Passes the machine kind on to ChartTest, which would otherwise build a colour VGA.
class ChartOnEveryAdapter : public ChartTest,
                            public ::testing::WithParamInterface<pc::MachineKind> {
 protected:
  ChartOnEveryAdapter() : ChartTest(GetParam()) {}
};

TEST_P(ChartOnEveryAdapter, DrawsAndPutsTheScreenBack) {
  const std::string before = pc_.page_bytes();
  keys({kKeyPgDn, kKeyPgDn, kKeyEsc});
  EXPECT_EQ(run(), 1);
  // Two PgDn reach page 2, whose second data row starts with 2 * 32 + 1 = 65, right-aligned in
  // columns 53 to 55.
  EXPECT_EQ(last_shown().text(CHART_FIRST_DATA_ROW + 1, 53, 3), " 65");
  EXPECT_EQ(last_shown().text(CHART_TOP_ROW, 58, 14), " ASCII Tables ");
  EXPECT_EQ(pc_.page_bytes(), before);
}

INSTANTIATE_TEST_SUITE_P(Chart, ChartOnEveryAdapter,
                         ::testing::Values(pc::MachineKind::vga_colour, pc::MachineKind::cga_colour,
                                           pc::MachineKind::mono),
                         [](const auto& info) {
                           switch (info.param) {
                             case pc::MachineKind::vga_colour:
                               return "vga";
                             case pc::MachineKind::cga_colour:
                               return "cga";
                             case pc::MachineKind::mono:
                               return "mono";
                           }
                           return "other";
                         });

}  // namespace
}  // namespace chart_test

namespace chart_test {
namespace {

// Goes through tallix_main instead of calling the chart directly, so the first wait belongs to the
// menu and the second to the chart.
class MenuOpensChart : public ChartTest, public ::testing::WithParamInterface<char> {};

// The menu's a and @ open the chart, which then waits for its own keys.
TEST_P(MenuOpensChart, FromTheMenuKey) {
  pc_.type(std::string(1, GetParam()));
  pc_.key(pc::kKeyEsc);
  tallix_main();
  // Two waits for two keys: once Esc has closed the chart, tallix_main returns without asking for
  // another.
  ASSERT_EQ(pc_.waits.size(), 2u);
  EXPECT_EQ(pc_.waits[1].text(CHART_TOP_ROW, 58, 14), " ASCII Tables ");
  EXPECT_EQ(pc_.waits[1].page(), 0);
}

// Test names may not contain '@', hence the spelled-out name.
INSTANTIATE_TEST_SUITE_P(Chart, MenuOpensChart, ::testing::Values('a', '@'),
                         [](const auto& info) { return info.param == 'a' ? "a" : "at_sign"; });

}  // namespace
}  // namespace chart_test
