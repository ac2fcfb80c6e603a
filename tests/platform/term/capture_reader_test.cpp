// Captures as tmux writes them, read as a terminal reads them.
#include "platform/term/capture_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/term/attributes.h"

namespace tty {
namespace {

// Flattens a capture into three strings, so that one comparison each checks every character's
// text, style and place.
struct Shown {
  std::string text;    // the UTF-8 of every printed character, in order
  std::string styles;  // the SGR parameters of each, "|" between
  std::string places;  // row,column of each
};

Shown read(const std::string& capture) {
  Shown shown;
  read_capture(capture, [&](const CapturedChar& c) {
    shown.text += c.utf8;
    // The separator follows each character even when its style is empty, so "||" means two
    // unstyled characters and a missing or extra character shows up here too.
    shown.styles += sgr_parameters(*c.look) + "|";
    shown.places += std::to_string(c.row) + "," + std::to_string(c.column) + " ";
  });
  return shown;
}

// Some cases hinge on what is consumed. In 58;2;1;2;3;1 the underline colour takes the first five
// numbers, so only the last 1 counts, as bold; the next sequence skips 58:5:9 and adds italic,
// giving 1;3. A colour cut short, such as 38;5 with no index, leaves the earlier 31 in force. SO
// alone draws lines because G1 starts as the line drawing set, until ESC ) B makes it ASCII.
TEST(CaptureReader, TextAndStyleOfEachForm) {
  const struct {
    const char* what;
    // Literals are split where a hex digit follows a \x escape, since the escape would otherwise
    // swallow that digit.
    std::string capture;
    std::string text, styles;
  } cases[] = {
      {"plain", "ab", "ab", "||"},
      {"SGR reset by 0 and by nothing", "\x1b[1mx\x1b[0my\x1b[1mz\x1b[mw", "xyzw", "1||1||"},
      {"16 colours", "\x1b[31;104mx", "x", "31;104|"},
      {"256 colours", "\x1b[38;5;208;48;5;17mx", "x", "38;5;208;48;5;17|"},
      {"RGB", "\x1b[38;2;1;2;3mx", "x", "38;2;1;2;3|"},
      {"colon 256", "\x1b[38:5:63mx", "x", "38;5;63|"},
      {"colon RGB with empty space", "\x1b[38:2::10:20:30mx", "x", "38;2;10;20;30|"},
      {"colon RGB without space", "\x1b[48:2:10:20:30mx", "x", "48;2;10;20;30|"},
      {"curly underline is no italic", "\x1b[4:3mx", "x", "4:3|"},
      {"underline off by 4:0", "\x1b[4mx\x1b[4:0my", "xy", "4||"},
      {"double underline", "\x1b[21mx", "x", "4:2|"},
      {"underline colour read past", "\x1b[58;2;1;2;3;1mx\x1b[58:5:9;3my", "xy", "1|1;3|"},
      {"dim italic strike overline", "\x1b[2;3;9;53mx\x1b[22;23;29;55my", "xy", "2;3;9;53||"},
      {"blink reverse hidden", "\x1b[5;7;8mx\x1b[25;27;28my", "xy", "5;7;8||"},
      {"default colours back", "\x1b[31;42mx\x1b[39;49my", "xy", "31;42||"},
      {"state carries across rows", "\x1b[44ma\nb", "ab", "44|44|"},
      {"line drawing with SO and SI", "\x0elqqk\x0fq", "\u250c\u2500\u2500\u2510q", "|||||"},
      {"line drawing through ESC ( 0", "\x1b(0xmj\x1b(Bx", "\u2502\u2514\u2518x", "||||"},
      {"G1 chosen ASCII", "\x1b)B\x0eq\x0f", "q", "|"},
      {"OSC 8 hyperlink: its text stays", "\x1b]8;;https://example.com\x1b\\link\x1b]8;;\x1b\\!",
       "link!", "|||||"},
      {"OSC ended by BEL", "\x1b]0;title\x07t", "t", "|"},
      {"DCS, SOS, PM and APC strings",
       "\x1bPq#0\x1b\\a\x1bXsos\x1b\\b\x1b^pm\x1b\\c\x1b_apc\x07"
       "d",
       "abcd", "||||"},
      {"private and intermediate sequences do nothing", "\x1b[?25lx\x1b[>4;2my\x1b[1 qz", "xyz",
       "|||"},
      {"other escapes do nothing",
       "\x1b=\x1b"
       "7x\x1b#8y",
       "xy", "||"},
      {"CAN cancels a sequence", "\x1b[31\x18x", "x", "|"},
      {"ESC inside a sequence starts anew", "\x1b[31\x1b[1mx", "x", "1|"},
      {"incomplete colours change nothing", "\x1b[31m\x1b[38;5mx\x1b[48;2;1my", "xy", "31|31|"},
      {"C1 CSI",
       "\xc2\x9b"
       "1mx",
       "x", "1|"},
      {"broken UTF-8", "\xff\xc3", "\xef\xbf\xbd\xef\xbf\xbd", "||"},
  };
  for (const auto& c : cases) {
    // Each case is a fresh read, so no style or character set carries over from the one before.
    const Shown shown = read(c.capture);
    EXPECT_EQ(shown.text, c.text) << c.what;
    EXPECT_EQ(shown.styles, c.styles) << c.what;
  }
}

// Places count from 0 as row,column. A line feed also returns to column 0, and the tab itself is
// not reported: after "a" it moves from column 1 to 8. A combining mark is reported at the column
// where the next character will go, so the mark and the x after it both give 0,1.
TEST(CaptureReader, PlacesOfCharacters) {
  const struct {
    const char* what;
    std::string capture, places;
  } cases[] = {
      {"rows and columns", "ab\ncd", "0,0 0,1 1,0 1,1 "},
      {"a wide character takes two columns", "\xe6\xbc\xa2x", "0,0 0,2 "},
      {"a combining mark takes none", "e\xcc\x81x", "0,0 0,1 0,1 "},
      {"a tab goes to the next stop", "a\tb", "0,0 0,8 "},
      {"a string takes no columns",
       "a\x1b]8;;u\x07"
       "b",
       "0,0 0,1 "},
  };
  for (const auto& c : cases) EXPECT_EQ(read(c.capture).places, c.places) << c.what;
}

// A hundred ones come before the 3, and the style is still only bold: parameters that far along
// are dropped, italic among them, and the overlong number does no harm.
TEST(CaptureReader, HugeParametersStayBounded) {
  std::string many = "\x1b[";
  for (int i = 0; i < 100; ++i) many += "1;";
  many += "3;99999999999999m";
  EXPECT_EQ(read(many + "x").styles, "1|");
  // Here only the text is checked: the colour has more colon parts than any form uses, and the
  // character after it must still come through.
  EXPECT_EQ(read("\x1b[38:2:1:2:3:4:5:6:7:8:9:10mx").text, "x");
}

}  // namespace
}  // namespace tty
