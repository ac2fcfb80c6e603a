// GNU screen's window as tallix reads it: the screen calls, and its hardcopy as a capture.
#include "platform/term/gnu_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tty {
namespace {

TEST(GnuScreen, AsksTheSessionsWindowForItsHardcopy) {
  // The window goes in with -p ahead of -X, since the words after -X are the command that the
  // session runs.
  EXPECT_EQ(hardcopy_command("123.pts-1.host", "2", "/tmp/x/hardcopy"),
            (std::vector<std::string>{"screen", "-S", "123.pts-1.host", "-p", "2", "-X", "hardcopy",
                                      "/tmp/x/hardcopy"}));
  // A null window leaves out -p together with its value.
  EXPECT_EQ(hardcopy_command("123.s", nullptr, "/f"),
            (std::vector<std::string>{"screen", "-S", "123.s", "-X", "hardcopy", "/f"}));
  // An empty window counts as none, like a null one: six words, where a -p pair would make eight.
  EXPECT_EQ(hardcopy_command("123.s", "", "/f").size(), 6u);
}

TEST(GnuScreen, TurnsTheSessionsAltscreenSetting) {
  EXPECT_EQ(
      screen_command("123.s", "0", {"altscreen", "on"}),
      (std::vector<std::string>{"screen", "-S", "123.s", "-p", "0", "-X", "altscreen", "on"}));
  // A null session still fills the place after -S with an empty word; without it -S would take -X
  // as its value.
  EXPECT_EQ(screen_command(nullptr, nullptr, {"altscreen", "off"}),
            (std::vector<std::string>{"screen", "-S", "", "-X", "altscreen", "off"}));
}

// The alternate screen shows blank: a window with anything else on it kept its screen.
TEST(GnuScreen, AHardcopyIsBlankOnlyWithNothingButBlanksOnIt) {
  const struct {
    const char* what;
    std::string hardcopy;
    bool blank;
  } cases[] = {
      {"nothing", "", true},
      {"blank rows", "\n\n\n", true},
      {"rows of spaces", "   \n  \n", true},
      {"one glyph", "\n\n       .\n", false},
      {"a prompt", "$ \n", false},
      {"a tab is no blank of screen's", "\t\n", false},
  };
  for (const auto& c : cases) EXPECT_EQ(hardcopy_blank(c.hardcopy), c.blank) << c.what;
}

TEST(GnuScreen, AHardcopyIsACaptureOfItsRowsWithNoSequenceInIt) {
  // With a height of 3 each capture has exactly three line ends: two rows gain an empty third,
  // five rows lose the last two, and an unended "last" still counts as a row. Only the escape byte
  // turns into a space, so "[31m" stays as plain text and sets no colour.
  const struct {
    const char* what;
    std::string hardcopy, capture;
  } cases[] = {
      {"rows as they are", "ab\ncd\n", "ab\ncd\n\n"},
      {"missing rows blank", "", "\n\n\n"},
      {"rows past the window left out", "1\n2\n3\n4\n5\n", "1\n2\n3\n"},
      {"an escape is a blank, not a sequence", "a\x1b[31mb\n", "a [31mb\n\n\n"},
      {"UTF-8 kept", "\xe6\xbc\xa2\xc3\xa9\n", "\xe6\xbc\xa2\xc3\xa9\n\n\n"},
      {"no line end at the end", "last", "last\n\n\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(capture_of_hardcopy(c.hardcopy, 3), c.capture) << c.what;
}

}  // namespace
}  // namespace tty
