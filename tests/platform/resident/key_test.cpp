// The pop-up key: its names, and finding it in what the user types.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/resident/key_matcher.h"
#include "platform/resident/key_names.h"
#include "platform/resident/pop_up.h"

namespace {

bool has(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

TEST(ResidentKeyNames, NamesGiveTheirSequences) {
  struct Case {
    const char* name;
    const char* term;
    std::string sequence;
  } cases[] = {
      {"F12", "xterm", "\x1b[24~"},
      {"F12", "linux", "\x1b[24~"},
      {"F1", "xterm", "\x1bOP"},
      {"F1", "linux", "\x1b[[A"},
      {"F1", "rxvt", "\x1b[11~"},
      {"F5", "xterm", "\x1b[15~"},
      {"F11", nullptr, "\x1b[23~"},
      {"f10", "xterm", "\x1b[21~"},
      {"C-a", "xterm", "\x01"},
      {"C-A", "xterm", "\x01"},
      {"C-]", "xterm", "\x1d"},
      {"C-?", "xterm", "\x7f"},
      {"M-x", "xterm", "\x1bx"},
      {"M-X", "xterm", "\x1bX"},
      {"M-C-b", "xterm", "\x1b\x02"},
      // As the kitty keyboard protocol reports them, while a tool is up or a program asked.
      {"M-t", "xterm", "\x1b[116;3u"},
      {"C-a", "xterm", "\x1b[97;5u"},
      {"C-A", "xterm", "\x1b[97;5u"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> sequences;
    std::string why;
    ASSERT_TRUE(resident::key_sequences(c.name, c.term, &sequences, &why)) << c.name << why;
    EXPECT_TRUE(has(sequences, c.sequence)) << c.name << " on " << (c.term ? c.term : "none");
  }
  std::vector<std::string> space;
  std::string why;
  ASSERT_TRUE(resident::key_sequences("C-Space", "xterm", &space, &why));
  EXPECT_EQ(space, std::vector<std::string>{std::string(1, '\0')});
}

TEST(ResidentKeyNames, OtherNamesAreRefused) {
  // A plain key without a modifier is refused, as is a prefix with nothing or too much after it.
  // The message has to quote the refused name.
  for (const char* name : {"F0", "F13", "F", "x", "C-", "C-ab", "M-", "Space", "Enter", "F1x"}) {
    std::vector<std::string> sequences;
    std::string why;
    EXPECT_FALSE(resident::key_sequences(name, "xterm", &sequences, &why)) << name;
    EXPECT_NE(why.find(name), std::string::npos);
  }
}

// A control key that sends the same byte as a key of its own (Enter, Tab, Esc, Backspace) would
// take that key from the program, and Alt with [ or O is the start of the terminal's own
// sequences: each is refused with the reason.
TEST(ResidentKeyNames, KeysThatAreOtherKeysAreRefused) {
  const struct {
    const char* name;
    const char* reason;
  } cases[] = {
      {"C-m", "Enter"},     {"C-M", "Enter"},     {"C-i", "Tab"},
      {"C-I", "Tab"},       {"C-[", "Esc"},       {"C-h", "Backspace"},
      {"C-H", "Backspace"}, {"M-[", "sequences"}, {"M-O", "sequences"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> sequences;
    std::string why;
    EXPECT_FALSE(resident::key_sequences(c.name, "xterm", &sequences, &why)) << c.name;
    EXPECT_NE(why.find(c.name), std::string::npos) << why;
    EXPECT_NE(why.find(c.reason), std::string::npos) << why;
  }
}

// xterm sends Alt+t as the 8-bit character "\xc3\xb4" unless asked for Esc t: with an Alt key
// the resident asks for it (its own setting saved) and puts it back at the end.
TEST(ResidentKeyNames, AnAltKeyAsksXtermForEscapes) {
  const resident::KeyModes alt = resident::key_modes("M-t", "xterm-256color");
  EXPECT_EQ(alt.on, "\x1b[?1036s\x1b[?1036h");
  EXPECT_EQ(alt.off, "\x1b[?1036r");
  for (const char* name : {"F12", "C-a", "M-t"}) {
    const char* term = std::string(name) == "M-t" ? "linux" : "xterm";
    const resident::KeyModes none = resident::key_modes(name, term);
    EXPECT_TRUE(none.on.empty() && none.off.empty()) << name << " on " << term;
  }
}

// Every way of cutting the input in two gives the same bytes to the program and the key once.
TEST(ResidentKeyMatcher, FindsTheKeyHoweverTheInputIsCut) {
  // The arrow key's Esc [ A begins like the wanted Esc [ 24 ~ and has to pass through whole. The
  // final Esc could be the start of another key.
  const std::string input = "ab\x1b[A\x1b[24~cd\x1b";
  for (size_t cut = 0; cut <= input.size(); ++cut) {
    resident::KeyMatcher matcher({"\x1b[24~", "\x1bOx"});
    // next adds to pass and never clears it, so bytes from both pushes gather here. It returns
    // true at a key, with the bytes before it added, and false once it has no further key to
    // report.
    std::string pass;
    int keys = 0;
    matcher.push(input.data(), cut);
    while (matcher.next(&pass)) {
      ++keys;
      EXPECT_EQ(pass, "ab\x1b[A") << cut;
    }
    matcher.push(input.data() + cut, input.size() - cut);
    while (matcher.next(&pass)) {
      ++keys;
      EXPECT_EQ(pass, "ab\x1b[A") << cut;
    }
    EXPECT_EQ(keys, 1) << cut;
    EXPECT_TRUE(matcher.holding());  // the last Esc may begin the key
    // release gives up the bytes held back as a possible key, so the program gets the lone Esc
    // after all.
    pass += matcher.release();
    EXPECT_EQ(pass, "ab\x1b[Acd\x1b") << cut;
  }
}

TEST(ResidentKeyMatcher, KeyTwiceInOneReadIsTwoKeys) {
  resident::KeyMatcher matcher({"\x02"});
  matcher.push("a\x02\x02z", 4);
  std::string pass;
  EXPECT_TRUE(matcher.next(&pass));
  EXPECT_EQ(pass, "a");
  // Nothing lies between the two keys, so pass stays "a"; the following call finds no key and adds
  // the z.
  EXPECT_TRUE(matcher.next(&pass));
  EXPECT_FALSE(matcher.next(&pass));
  EXPECT_EQ(pass, "az");
  EXPECT_FALSE(matcher.holding());
}

TEST(ResidentPaste, TheValueWithoutItsLineEnd) {
  // The line end is removed before the value is put between the bracketed paste marks. A value
  // that is only a line end gives nothing, not even the marks.
  EXPECT_EQ(resident::paste_bytes("144.0000\r\n", false), "144.0000");
  EXPECT_EQ(resident::paste_bytes("144.0000\r\n", true), "\x1b[200~144.0000\x1b[201~");
  EXPECT_EQ(resident::paste_bytes("\r\n", true), "");
}

}  // namespace
