// Outside texts in messages: what could drive the terminal is shown as escapes, the rest as is.
#include <gtest/gtest.h>

#include <string>

#include "platform/dos/dos_message.h"

namespace {

struct shown_case {
  const char* text;
  const char* shown;
};

class DosShownSafely : public testing::TestWithParam<shown_case> {};

TEST_P(DosShownSafely, EscapesControlsAndBrokenUtf8) {
  EXPECT_EQ(dos_shown_safely(GetParam().text), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Texts, DosShownSafely,
                         testing::Values(shown_case{"notes.txt", "notes.txt"},
                                         shown_case{"x/\x1b]0;PWNED\x07", "x/\\x1b]0;PWNED\\x07"},
                                         shown_case{"a\\b\r\n", "a\\\\b\\x0d\\x0a"},
                                         shown_case{"caf\xc3\xa9 \xc2\x9b \xff",
                                                    "caf\xc3\xa9 \\xc2\\x9b \\xff"}));

}  // namespace
