// What a message shows of an outside text: controls and broken UTF-8 as escapes, the rest as is.
#include <gtest/gtest.h>

#include <string>

#include "tallix/tallix_message.h"
#include "tests/support/capture.h"
#include "tests/support/case_names.h"

namespace {

// Both texts are raw bytes. A doubled backslash in the source of shown is one backslash in the
// output, so "\\x07" stands for the four characters \x07.
struct ShownCase {
  const char* name;
  const char* text;
  const char* shown;
};
void PrintTo(const ShownCase& c, std::ostream* os) {
  *os << c.name;
}

class TallixShownSafely : public testing::TestWithParam<ShownCase> {};

TEST_P(TallixShownSafely, EscapesWhatCouldDriveTheTerminal) {
  EXPECT_EQ(shown_safely(GetParam().text), GetParam().shown);
}

// A backslash is doubled so that a typed \x1b cannot be taken for an escaped byte. C2 9B is
// well-formed UTF-8 but encodes a control, so both bytes are escaped, while C2 A0 just above that
// range stays. ED A0 80 would be the surrogate D800 and F4 90 80 80 would be 110000, past the last
// code point 10FFFF. Some literals are split before "2J" because the hex escape would otherwise
// take in the 2.
INSTANTIATE_TEST_SUITE_P(
    Texts, TallixShownSafely,
    testing::Values(ShownCase{"Plain", "vga2", "vga2"}, ShownCase{"Empty", "", ""},
                    ShownCase{"TitleSequence", "\x1b]0;owned\x07", "\\x1b]0;owned\\x07"},
                    ShownCase{"Newline", "a\nb", "a\\x0ab"}, ShownCase{"Tab", "a\tb", "a\\x09b"},
                    ShownCase{"CarriageReturn", "a\rb", "a\\x0db"},
                    ShownCase{"Delete", "a\x7f", "a\\x7f"},
                    ShownCase{"Backslash", "a\\x1b", "a\\\\x1b"},
                    ShownCase{"C1InUtf8",
                              "a\xc2\x9b"
                              "2J",
                              "a\\xc2\\x9b2J"},
                    ShownCase{"RawC1Byte",
                              "a\x9b"
                              "2J",
                              "a\\x9b2J"},
                    ShownCase{"Utf8Letters", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80",
                              "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
                    ShownCase{"NoBreakSpaceIsNoControl", "\xc2\xa0", "\xc2\xa0"},
                    ShownCase{"CutShort", "a\xe2\x82", "a\\xe2\\x82"},
                    ShownCase{"Overlong", "\xc0\xaf", "\\xc0\\xaf"},
                    ShownCase{"OverlongThreeBytes", "\xe0\x80\xaf", "\\xe0\\x80\\xaf"},
                    ShownCase{"Surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
                    ShownCase{"BeyondUnicode", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
                    ShownCase{"LeadWithoutFollower", "\xc3", "\\xc3"}),
    named_by_name());

TEST(TallixMessage, OneLineWithTheProgramsNameAndTheTextShownSafely) {
  const captured_run run = capture([] {
    print_message("TERM is \x1b[2J");
    return 0;
  });
  // The message goes to the error stream with the program's name in front and one newline at the
  // end; standard output stays empty.
  EXPECT_EQ(run.err, "tallix: TERM is \\x1b[2J\n");
  EXPECT_EQ(run.out, "");
}

}  // namespace
