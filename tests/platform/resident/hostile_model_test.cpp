// The model fed what a program may write but libvterm cannot take as it stands: more parameters
// than it keeps, numbers too large for it, text runs megabytes long. The model lives through
// each and ends as a terminal would.
#include <gtest/gtest.h>

#include <string>

#include "platform/resident/model.h"

namespace {

std::string repeated(const std::string& part, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += part;
  return out;
}

std::string first_row(const resident::Model& model) {
  const std::string screen = model.capture();
  return screen.substr(0, screen.find('\n'));
}

struct HostileCase {
  const char* what;
  std::string bytes;
  std::string row;  // the first row of the capture afterwards, trailing blanks cut
  int cursor_row, cursor_column;
};

std::string without_trailing_blanks(std::string row) {
  while (!row.empty() && row.back() == ' ') row.pop_back();
  return row;
}

// Each sequence is fed whole and then a byte at a time: the model keeps no more of a sequence
// than libvterm does, and cutting one up must not let it through.
TEST(ResidentHostileModel, SequencesWithMoreParametersThanLibvtermKeepsActAsOnATerminal) {
  const HostileCase cases[] = {
      {"17 SGR parameters: all of them apply", "\x1b[" + repeated("1;", 16) + "31mx",
       "\x1b[0;1;31mx\x1b[0m", 0, 1},
      {"17 empty SGR fields", "\x1b[1m\x1b[" + repeated(";", 16) + "mx", "x", 0, 1},
      {"a colour across the 16th parameter stays whole",
       "\x1b[" + repeated("1;", 13) + "38;2;10;20;30mx", "\x1b[0;1;38;2;10;20;30mx\x1b[0m", 0, 1},
      {"the same colour in its colon form", "\x1b[" + repeated("1;", 13) + "38:2:10:20:30mx",
       "\x1b[0;1;38;2;10;20;30mx\x1b[0m", 0, 1},
      {"17 arguments of H: the first two place the cursor", "\x1b[5;10" + repeated(";1", 15) + "H",
       "", 4, 9},
      {"1000 arguments of H", "\x1b[3;4" + repeated(";7", 998) + "H", "", 2, 3},
      {"1000 SGR parameters joined by colons: bold with its parts left out",
       "\x1b[" + repeated("1:", 999) + "1mx", "\x1b[0;1mx\x1b[0m", 0, 1},
      {"17 SGR parameters after an Esc and a byte it passes over (and shows as a stand-in)",
       "\x1b\xa2[" + repeated("1;", 16) + "1mx", "\xef\xbf\xbd\x1b[0;1mx\x1b[0m", 0, 2},
      {"17 SGR parameters after an Esc and more intermediates than can be held (no looks then)",
       "\x1b" + std::string(5000, ' ') + "[" + repeated("1;", 16) + "1mx", "x", 0, 1},
      {"17 leaders and parameters of a private mode", "\x1b[?" + repeated("12;", 16) + "12hx", "x",
       0, 1},
      {"a number too large for a long", "\x1b[" + repeated("9", 40) + "Cx",
       std::string(79, ' ') + "x", 0, 79},
      {"a status request that libvterm does not know", "\x1bP$qmm\x1b\\x\x1bP$qxyz\ay", "xy", 0, 2},
      {"the same request after an intermediate", "\x1b.P$qmm\x1b\\x", "x", 0, 1},
      {"17 SGR parameters after a DCS string they end", "\x1bPab\x1b[" + repeated("1;", 16) + "1mx",
       "\x1b[0;1mx\x1b[0m", 0, 1},
      {"a repeat before any character", "\x1b[5bx", "x", 0, 1},
      {"a repeat after an Esc and a second one", "\x1b\x1b[5b\xa2[5bx", "\xef\xbf\xbd[5bx", 0, 5},
      {"a C1 control as a character in insert mode",
       "\x1b[4h\xc2\x90"
       "1\xc2\x9fx",
       "1x", 0, 2},
      {"the same with a control and a sequence inside it",
       "\x1b[4h\xc2\x01\x1b[m\x90"
       "1",
       "1", 0, 1},
      {"the same after a sequence that a high byte ends",
       "\x1b[4h\x1b[1\xc2\x90"
       "1",
       "1", 0, 1},
      {"a repeat after the text of a title", "\x1b]0;title\x1b[5bx", "x", 0, 1},
      {"a repeat after a title and a letter", "\x1b]0;title\ab\x1b[2b", "bbb", 0, 3},
      {"a repeat after an Esc's intermediate", "\x1b [5bx", "x", 0, 1},
      {"a repeat after a plain letter", "ab\x1b[3b", "abbbb", 0, 5},
      {"a repeat after a character of no width", "\xe2\x80\x8b\x1b[3bx", "x", 0, 1},
      {"a number past libvterm's flag bits", "\x1b[2147483648Cx", std::string(79, ' ') + "x", 0,
       79},
  };
  for (const HostileCase& c : cases) {
    for (const bool by_byte : {false, true}) {
      resident::Model model(25, 80);
      if (by_byte) {
        for (const char byte : c.bytes) model.feed(&byte, 1);
      } else {
        model.feed(c.bytes.data(), c.bytes.size());
      }
      EXPECT_EQ(without_trailing_blanks(first_row(model)), c.row) << c.what << by_byte;
      EXPECT_EQ(model.cursor_row(), c.cursor_row) << c.what << by_byte;
      EXPECT_EQ(model.cursor_column(), c.cursor_column) << c.what << by_byte;
    }
  }
}

// The modes' parser gets every mode of a long list, as the screen does.
TEST(ResidentHostileModel, ALongListOfModesSetsEachOfThem) {
  resident::Model model(25, 80);
  const std::string modes = "\x1b[?" + repeated("7;", 20) + "1;1000;2004;1006;1049h";
  model.feed(modes.data(), modes.size());
  EXPECT_TRUE(model.modes().alternate_screen);
  EXPECT_TRUE(model.modes().cursor_keys);
  EXPECT_TRUE(model.modes().bracketed_paste);
  EXPECT_EQ(model.modes().reports, (std::vector<int>{1000, 1006}));
  const std::string cut = "\x1b[?" + repeated("7;", 20) + "2004l";
  model.feed(cut.data(), cut.size());
  EXPECT_FALSE(model.modes().bracketed_paste);
  model.feed("\x1b[?1049l", 8);
  EXPECT_FALSE(model.modes().alternate_screen);
}

// Text without a line feed, megabytes of it, as a build's progress line writes it, reaches
// libvterm in one go when the model is next looked at (or when the menu's held output is fed).
TEST(ResidentHostileModel, MegabytesWithoutALineFeedAreTakenInBoundedPieces) {
  const std::string progress = "\r\x1b[K[ 1234] compiling";
  const struct {
    const char* what;
    std::string bytes;
    std::string row;
  } cases[] = {
      {"3 MB of letters", std::string(3u << 20, 'x'), std::string(80, 'x')},
      {"2.7 MB of progress lines", repeated(progress, (27u << 20) / 10 / progress.size()),
       "[ 1234] compiling"},
  };
  for (const auto& c : cases) {
    resident::Model model(25, 80);
    model.feed(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(without_trailing_blanks(first_row(model)), c.row) << c.what;
  }
}

}  // namespace

namespace {

// A terminal made one row high while the program has margins lower down: libvterm keeps the
// margins and scrolls a negative count of rows at the next line feed.
TEST(ResidentHostileModel, MarginsThatNoLongerFitGoOnAResize) {
  const struct { int rows, columns; } sizes[] = {{1, 1}, {1, 80}, {2, 80}, {3, 40}};
  for (const auto& size : sizes) {
    resident::Model model(25, 80);
    const std::string margins = "\x1b[3;20r\x1b[10;1Ha";
    model.feed(margins.data(), margins.size());
    model.resize(size.rows, size.columns);
    model.resize(25, 80);
    const std::string lines = std::string(30, '\n') + "b";
    model.feed(lines.data(), lines.size());
    EXPECT_EQ(model.cursor_row(), 24) << size.rows << "x" << size.columns;
    EXPECT_EQ(model.modes().scroll_top, 0);
  }
}

}  // namespace

namespace {

// libvterm puts a wide character's right half past the edge of a screen one column wide.
TEST(ResidentHostileModel, AWideCharacterOnAScreenOneColumnWide) {
  const std::string wide = "a\xe4\xb8\xad\xe4\xb8\xad\r\n\xe4\xb8\xad";
  for (const bool resized : {false, true}) {
    resident::Model model(resized ? 25 : 3, resized ? 80 : 1);
    if (resized) model.resize(3, 1);
    model.feed(wide.data(), wide.size());
    EXPECT_FALSE(model.capture().empty()) << resized;
  }
}

}  // namespace

namespace {

// libvterm, made shorter, scrolls away the rows above the last one written below the new bottom,
// and moves the cursor up with them: a cursor higher up than that goes above the screen, where
// the next text is lost, or crashes it in insert mode. The cursor stays on the screen's first
// row. (Any control sequence would bring it back, so the text comes straight after the resize.)
TEST(ResidentHostileModel, ACursorAboveTheRowsAShrinkScrollsAwayStaysOnTheScreen) {
  const std::string written_below = "\x1b[10;1Ha\x1b[H";
  const struct {
    const char* what;
    std::string before;  // fed before the resize
    int rows, columns;   // the size it makes
    std::string after;
    const char* row;  // the first row afterwards, trailing blanks cut (none: not looked at)
    int cursor_row, cursor_column;
  } cases[] = {
      {"a letter", written_below, 2, 80, "b", "b", 0, 1},
      {"a letter in insert mode", "\x1b[4h" + written_below, 2, 80, "b", "b", 0, 1},
      {"two bytes of no known form in insert mode", "\x1b[4h" + written_below, 2, 80, "\xdd\xdd>",
       "\xef\xbf\xbd\xef\xbf\xbd>", 0, 3},
      {"a wide character in insert mode", "\x1b[4h" + written_below, 2, 80, "\xe4\xb8\xad",
       "\xe4\xb8\xad", 0, 2},
      {"a line feed and a letter", written_below, 2, 80, "\nb", "", 1, 1},
      {"the alternate screen left, then text of no known form on a screen 2x1",
       std::string("\x1b[3;20'\x1b[10;1Ha?1049l\x1b"
                   "99\0\xdd\0\x1b[?1049l\x1b"
                   "99\xb4\0\0\0\0h",
                   39),
       2, 1, ">\xdd\xdd", nullptr, 1, 1},
  };
  for (const auto& c : cases) {
    resident::Model model(25, 80);
    model.feed(c.before.data(), c.before.size());
    model.resize(c.rows, c.columns);
    model.feed(c.after.data(), c.after.size());
    if (c.row != nullptr) {
      EXPECT_EQ(without_trailing_blanks(first_row(model)), c.row) << c.what;
    }
    EXPECT_EQ(model.cursor_row(), c.cursor_row) << c.what;
    EXPECT_EQ(model.cursor_column(), c.cursor_column) << c.what;
  }
}

}  // namespace
