// Terminfo entries as tallix sends them: capabilities without the padding old entries carry.
#include "platform/term/terminfo.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace tty {
namespace {

TEST(Terminfo, PaddingIsTakenOutAndTheRestKept) {
  const struct {
    const char* capability;
    const char* sent;
  } cases[] = {
      {"\x1b[1;1H$<5>", "\x1b[1;1H"},
      {"\x1b[H\x1b[J$<50>", "\x1b[H\x1b[J"},
      {"$<2.5*/>\x1b[m", "\x1b[m"},  // a tenth, proportional, mandatory
      {"\x1b[K$<3>\x1b[A$<2>", "\x1b[K\x1b[A"},
      {"cost $<5", "cost $<5"},  // no closing >: text
      {"$<>x", "$<>x"},          // no delay in it: text
      {"$<x>", "$<x>"},
      {"$", "$"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(without_padding(c.capability), c.sent) << c.capability;
}

// vt100's entry pads cup, clear, el and sgr0: none of it reaches the terminal.
TEST(Terminfo, AnOldTerminalsEntryComesWithoutPadding) {
  const int fd = open("/dev/null", O_WRONLY);
  ASSERT_GE(fd, 0);
  Capabilities caps;
  std::string why;
  ASSERT_TRUE(load_terminfo("vt100", fd, &caps, &why)) << why;
  EXPECT_EQ(cursor_to(3, 4), "\x1b[4;5H");
  for (const std::string* cap : {&caps.erase_screen, &caps.reset_attributes, &caps.erase_line,
                                 &caps.keypad_on, &caps.sound_bell}) {
    EXPECT_EQ(cap->find("$<"), std::string::npos) << *cap;
  }
  EXPECT_EQ(caps.erase_screen, "\x1b[H\x1b[J");
  unload_terminfo();
  close(fd);
}

}  // namespace
}  // namespace tty
