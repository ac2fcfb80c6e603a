// The program entry: the prompt, the menu key, the tools and the cursor shape after every path.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/pc/keyboard_layout.h"
#include "platform/pc/pc.h"
#include "platform/headless/headless.h"
#include "tallix/colours.h"
#include "tallix/screen.h"
#include "tallix/tallix.h"
#include "tests/support/case_names.h"

namespace {

// Runs tallix_main from start to end on a headless PC and checks what it leaves behind. A key
// reaches the program in one of two ways: keyboard_interrupt puts it in the BIOS buffer before the
// start, which suppresses the prompt, or the front end's script delivers it when the program
// waits. Front ends that override wait_key look at the screen at that moment, since a tool's
// picture may be gone once tallix_main returns. Colours are checked through the globals after an
// Esc at the prompt.
const std::string kPrompt = "Press (c)alculator, (a)scii tables or esc:";

std::vector<uint16_t> cursor_shapes_set() {
  size_t count = 0;
  const uint16_t* log = pc::cursor_shape_log(&count);
  return std::vector<uint16_t>(log, log + count);
}

uint16_t cursor_shape() {
  return pc::peekw(pc::kBiosSegment, pc::kBdaCursorShape);
}

// Tools may set other shapes in between, so only the first and last entries of the log are fixed.
// The ASSERT leaves just this helper, before front() and back() could be used on an empty vector.
void expect_cursor_hidden_then_usual() {
  const std::vector<uint16_t> shapes = cursor_shapes_set();
  ASSERT_GE(shapes.size(), 2u);
  EXPECT_EQ(shapes.front(), 0x2000);  // hidden before the choice is acted on
  EXPECT_EQ(shapes.back(), 0x0607);
  EXPECT_EQ(cursor_shape(), 0x0607);
}

// The high byte of word is the scan code and the low byte the character, as the BIOS stores a key:
// 0x1E41 is scan code 0x1E with 'A'.
struct KeyCase {
  const char* name;
  uint16_t word;
  uint8_t shift;
};
void PrintTo(const KeyCase& c, std::ostream* os) {
  *os << c.name;
}

// Keys that choose no tool: the program ends at once, the prompt left on the screen.
class NonMenuKey : public testing::TestWithParam<KeyCase> {};

TEST_P(NonMenuKey, EndsWithThePromptOnScreen) {
  pc::Headless h;
  // This shape is not brought back: the program ends with 0x0607 whatever it found. The poke
  // changes memory only and does not appear in the shape log checked below.
  pc::pokew(pc::kBiosSegment, pc::kBdaCursorShape, 0x0D0E);  // the shape the user had
  // The position word holds the row in its high byte and the column in its low byte, so the prompt
  // starts at row 3, column 0.
  pc::pokew(pc::kBiosSegment, pc::kBdaCursorPos, pc::make_word(3, 0));
  h.write_text(0, 2, "C:\\>tallix", 0x07);
  h.key(GetParam().word, GetParam().shift);
  tallix_main();
  EXPECT_EQ(h.console(), kPrompt);
  // One cell more than the prompt is read, to show that nothing, not even an echo of the key,
  // follows it.
  EXPECT_EQ(h.row_text(3, 0, static_cast<int>(kPrompt.size()) + 1), kPrompt + " ");
  // The cursor stays right behind the 42 characters of the prompt, at row 3, column 42.
  EXPECT_EQ(pc::peekw(pc::kBiosSegment, pc::kBdaCursorPos),
            pc::make_word(3, static_cast<uint8_t>(kPrompt.size())));
  EXPECT_EQ(h.row_text(2, 0, 10), "C:\\>tallix");
  EXPECT_EQ(h.keys_left(), 0u);
  EXPECT_FALSE(h.ran_dry());
  EXPECT_EQ(h.presents(), 1);  // one wait for the key, nothing drawn
  EXPECT_EQ(cursor_shapes_set(), (std::vector<uint16_t>{0x2000, 0x0607}));
  EXPECT_EQ(cursor_shape(), 0x0607);
}

// The choice goes by the character, not the scan code: 0x2E43 and 0x2E03 share their scan code
// with the lower-case c that opens the calculator, yet end the program. Lower-case y is here too,
// although upper-case Y is a menu key.
INSTANTIATE_TEST_SUITE_P(Keys, NonMenuKey,
                         testing::Values(KeyCase{"UpperA", 0x1E41, pc::kLeftShift},
                                         KeyCase{"UpperC", 0x2E43, pc::kLeftShift},
                                         KeyCase{"Esc", pc::kKeyEsc, 0},
                                         KeyCase{"Enter", pc::kKeyEnter, 0},
                                         KeyCase{"F1", pc::kKeyF1, 0}, KeyCase{"LowerY", 0x1579, 0},
                                         KeyCase{"CtrlC", 0x2E03, pc::kCtrl}),
                         named_by_name());

// Notes what the user could see when the program began to wait.
class WatchingFrontEnd : public pc::Headless {
 public:
  // The copies are taken before the base class hands over the key, while the program is still
  // waiting.
  pc::KeyEvent wait_key() override {
    console_at_wait = console();
    row_at_wait = row_text(0, 0, 42);
    return Headless::wait_key();
  }
  std::string console_at_wait, row_at_wait;
};

TEST(Entry, ThePromptIsShownBeforeTheWait) {
  WatchingFrontEnd h;
  // Upper-case A opens no tool, so there is a single wait and no later one overwrites the copies.
  h.type("A");
  tallix_main();
  EXPECT_EQ(h.console_at_wait, kPrompt);
  EXPECT_EQ(h.row_at_wait, kPrompt);
}

TEST(Entry, AWaitingKeyIsTheChoiceAndNoPromptIsPrinted) {
  pc::Headless h;
  pc::keyboard_interrupt(pc::kKeyEsc, 0);
  const std::string page_before = h.page_bytes();
  tallix_main();
  EXPECT_EQ(h.console(), "");
  EXPECT_EQ(h.page_bytes(), page_before);
  EXPECT_EQ(h.presents(), 0);  // never waited
  // Equal head and tail mean an empty buffer, so the waiting key was consumed and not just peeked
  // at.
  EXPECT_EQ(pc::peekw(pc::kBiosSegment, pc::kBdaBufferHead),
            pc::peekw(pc::kBiosSegment, pc::kBdaBufferTail));
  expect_cursor_hidden_then_usual();
}

enum class tool { calculator, chart };

struct MenuCase {
  const char* name;
  uint16_t word;
  uint8_t shift;
  tool opens;
};
void PrintTo(const MenuCase& c, std::ostream* os) {
  *os << c.name;
}

// Notes which tool the screen showed when the program last waited for a key.
class ToolWatcher : public pc::Headless {
 public:
  // Each wait overwrites shown, so the wait at the prompt leaves "nothing" and the tool's own
  // waits then replace it. Seeing both marks at once also counts as "nothing", which catches one
  // tool drawn over the other.
  pc::KeyEvent wait_key() override {
    const bool chart = row_text(4, 51, 28).find("ASCII Tables") != std::string::npos;
    const bool calculator = row_text(6, 58, 3) == "Dec";  // the mode label beside the display
    shown = chart && !calculator ? "chart" : calculator && !chart ? "calculator" : "nothing";
    return Headless::wait_key();
  }
  std::string shown = "no wait";
};

// The strings must match those ToolWatcher stores in shown.
std::string tool_name(tool t) {
  return t == tool::chart ? "chart" : "calculator";
}

// The tools end with Esc when the script runs dry, whatever they are.
class MenuKey : public testing::TestWithParam<MenuCase> {};

TEST_P(MenuKey, WaitingKeyRunsAToolAndEndsWithTheUsualCursor) {
  ToolWatcher h;
  pc::keyboard_interrupt(GetParam().word, GetParam().shift);
  tallix_main();
  EXPECT_EQ(h.console(), "");
  EXPECT_EQ(h.shown, tool_name(GetParam().opens));
  expect_cursor_hidden_then_usual();
}

// The scripted key is used up at the prompt, so the tool's first wait already finds the script dry
// and gets Esc.
TEST_P(MenuKey, TypedKeyAfterThePrompt) {
  ToolWatcher h;
  h.key(GetParam().word, GetParam().shift);
  tallix_main();
  EXPECT_EQ(h.console(), kPrompt);
  EXPECT_EQ(h.keys_left(), 0u);
  EXPECT_EQ(h.shown, tool_name(GetParam().opens));
  expect_cursor_hidden_then_usual();
}

INSTANTIATE_TEST_SUITE_P(Keys, MenuKey,
                         testing::Values(MenuCase{"At", 0x0340, pc::kLeftShift, tool::chart},
                                         MenuCase{"LowerA", 0x1E61, 0, tool::chart},
                                         MenuCase{"UpperY", 0x1559, pc::kLeftShift,
                                                  tool::calculator},
                                         MenuCase{"LowerC", 0x2E63, 0, tool::calculator}),
                         named_by_name());

struct ScreenCase {
  const char* name;
  pc::MachineKind kind;
  uint8_t status, bright, normal;
  int16_t want_status, want_bright, want_normal, want_key;
};
void PrintTo(const ScreenCase& c, std::ostream* os) {
  *os << c.name;
}

class EntryColours : public testing::TestWithParam<ScreenCase> {};

// No detect_adapter call comes first: tallix_main must find the adapter and its screen itself. Esc
// opens no tool, and the colours must be set on that path too.
TEST_P(EntryColours, TakenFromTheScreenOfTheAdapter) {
  const ScreenCase& c = GetParam();
  pc::Headless h(c.kind);
  h.write_text(0, 0, " ", c.status);
  h.write_text(1, 1, " ", c.bright);
  h.write_text(2, 1, " ", c.normal);
  h.key(pc::kKeyEsc);
  tallix_main();
  EXPECT_EQ(attr_status, c.want_status);
  EXPECT_EQ(attr_bright, c.want_bright);
  EXPECT_EQ(attr_normal, c.want_normal);
  EXPECT_EQ(attr_key, c.want_key);
}

// The first and last screens keep their colours and get a derived key, 0x70 | 6 = 0x76 and 0x7F
// for bright white; the plain one has equal bright and normal and gets the fixed scheme.
INSTANTIATE_TEST_SUITE_P(Screens, EntryColours,
                         testing::Values(ScreenCase{"ColourEditor", pc::MachineKind::vga_colour,
                                                    0x70, 0x1E, 0x17, 0x70, 0x1E, 0x17, 0x76},
                                         ScreenCase{"CgaPlain", pc::MachineKind::cga_colour, 0x07,
                                                    0x07, 0x07, 0x70, 0x0F, 0x07, 0x70},
                                         ScreenCase{"MonoEditor", pc::MachineKind::mono, 0x70, 0x0F,
                                                    0x07, 0x70, 0x0F, 0x07, 0x7F}),
                         named_by_name());

}  // namespace
