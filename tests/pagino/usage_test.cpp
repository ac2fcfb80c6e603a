// The usage listing: pagino's whole listing, and the forms that other tables bring out.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <regex>
#include <string>

#include "pagino/print.h"
#include "tests/pagino/pagino_harness.h"

namespace {

// Runs gx_usage inside capture and returns the text left in err. argv holds just the program name,
// so the heading reads "usage: prog". The trailer is set after gx_clear_state and stays set when
// the call returns, so each call passes its own.
std::string listing(args_entry* table, uint16_t count, const char* trailer = "") {
  char program[] = "prog";
  char* argv[] = {program, nullptr};
  gx_clear_state();
  gx_trailer = trailer;
  return capture([&] {
           gx_usage(1, argv, table, count);
           return 0;
         })
      .err;
}

// The listing prints the address of gx_usage, which can differ from build to build, so the
// expected text is worked out at run time. The format pads to eight digits: an address of 0x401A2B
// gives 0x00401A2B, and a longer one keeps all its digits.
std::string usage_address() {
  char text[32];
  std::snprintf(text, sizeof text, "0x%08lX",
                static_cast<unsigned long>(reinterpret_cast<uintptr_t>(&gx_usage)));
  return text;
}

TEST(PaginoUsage, WholeListing) {
  captured_run run = run_pagino({"-h"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "usage: pagino [-h?ltmfsepa] input filename...\n"
            "\t-h|? usage banner, default func at " +
                usage_address() +
                "\n"
                "\t-l<lines per page>, default 66\n"
                "\t-t<top/bottom margin (lines)>, default 3\n"
                "\t-m<left hand margin>, default 0\n"
                "\t-f<output filename>\n"
                "\t-s<starting line>, default 0\n"
                "\t-e<ending line (-1=all file)>, default -1\n"
                "\t-p pause after each page, default no\n"
                "\t-a output only, no formatting, default no\n");
  // Checks the address's form apart from usage_address: at least eight upper-case hex digits, with
  // more allowed for a 64-bit address.
  EXPECT_TRUE(std::regex_search(run.err, std::regex("\n\t-h\\|\\? usage banner, default func at "
                                                    "0x[0-9A-F]{8,}\n")));
}

// Targets for the entries to point at. The default shown comes from the entry, not from here:
// "flag on by default" prints yes while a is still 0.
int16_t a;
char s[8];
char c;

// The default is number 0, which prints as "default no" for a flag and "default 0" for an integer.
// Mind the order of the last two arguments: needs, then excluded.
args_entry entry(const char* names, uint8_t type, const char* needs = "",
                 const char* excluded = "") {
  return {names, needs, excluded, type, 0, {.number = 0}, {.number = &a}, "desc", 0};
}

TEST(Usage, AllRequiredGiveOneGroupWithoutBrackets) {
  args_entry table[] = {entry("a", ARG_BOOL | ARG_REQUIRED), entry("b", ARG_INT | ARG_REQUIRED)};
  EXPECT_EQ(listing(table, 2), "usage: prog -ab\n\t-a desc, default no\n\t-b<desc>, default 0\n");
}

TEST(Usage, RequiredGroupComesFirstAndTrailerLast) {
  // The middle entry must come out ahead of the first, while a and d keep their table order inside
  // the brackets.
  args_entry table[] = {entry("a", ARG_BOOL), entry("bc", ARG_BOOL | 0x40), entry("d", ARG_BOOL)};
  std::string text = listing(table, 3, "files...");
  EXPECT_EQ(text.substr(0, text.find('\n') + 1), "usage: prog -bc [-ad] files...\n");
}

TEST(Usage, EmptyTableGivesTheFirstLineOnly) {
  // With a count of 0 the null table has no entry to read, and the heading ends without brackets
  // or a trailing space.
  EXPECT_EQ(listing(nullptr, 0), "usage: prog\n");
}

struct line_case {
  const char* what;
  args_entry entry;
  std::string line;
};
// Cases print as their description, not as bytes.
void PrintTo(const line_case& c, std::ostream* os) {
  *os << c.what;
}

class UsageLines : public ::testing::TestWithParam<line_case> {};

TEST_P(UsageLines, OneEntry) {
  // The help entry fixes the second line of the listing, so the tested entry is always on the
  // third. The last two entries give a star something to expand to: for the entry a it becomes
  // xyz, leaving out a itself and the help letters.
  args_entry table[] = {
      {"h?", "", "", ARG_FUNC, 0, {.number = 0}, {.func = gx_usage}, "help", 0},
      GetParam().entry,
      entry("xy", ARG_BOOL),
      entry("z", ARG_INT),
  };
  std::string text = listing(table, 4);
  // The line is found by position, not by its letter, because an unknown type prints no letter.
  // The inner find ends the heading, the outer one the help line.
  size_t start = text.find('\n', text.find('\n') + 1) + 1;  // after the first two lines
  EXPECT_EQ(text.substr(start, text.find('\n', start) + 1 - start), GetParam().line)
      << GetParam().what;
}

// A character default of 0 drops the default clause, while an integer default of 0 is still
// printed. The unknown types 9 and 15 lose letter and description but keep any suffixes and the
// newline.
INSTANTIATE_TEST_SUITE_P(
    Table, UsageLines,
    ::testing::Values(
        line_case{"flag on by default",
                  {"a", "", "", ARG_BOOL, 0, {.number = 2}, {.number = &a}, "on", 0},
                  "\t-a on, default yes\n"},
        line_case{"negative integer",
                  {"n", "", "", ARG_INT, 0, {.number = -7}, {.number = &a}, "num", 0},
                  "\t-n<num>, default -7\n"},
        line_case{"text with a default",
                  {"s", "", "", ARG_STRING, 0, {.text = "abc"}, {.text = s}, "name", sizeof s},
                  "\t-s<name>, default abc\n"},
        line_case{"text without a default",
                  {"s", "", "", ARG_STRING, 0, {.text = ""}, {.text = s}, "name", sizeof s},
                  "\t-s<name>\n"},
        line_case{"character with a default",
                  {"c", "", "", ARG_CHAR, 0, {.number = 'x'}, {.character = &c}, "ch", 0},
                  "\t-c<ch>, default x\n"},
        line_case{"character without a default",
                  {"c", "", "", ARG_CHAR, 0, {.number = 0}, {.character = &c}, "ch", 0},
                  "\t-c<ch>\n"},
        line_case{"three aliases",
                  {"abc", "", "", ARG_BOOL, 0, {.number = 0}, {.number = &a}, "d", 0},
                  "\t-a|b|c d, default no\n"},
        line_case{"needs star, then excluded letters", entry("a", ARG_BOOL, "*", "xy"),
                  "\t-a desc, default no, needs -xyz, excluded -xy\n"},
        line_case{"excluded star", entry("a", ARG_INT, "", "*"),
                  "\t-a<desc>, default 0, excluded -xyz\n"},
        line_case{"unknown type with suffixes", entry("a", 9, "z", "*"),
                  ", needs -z, excluded -xyz\n"},
        line_case{"unknown type alone", entry("a", 15), "\n"}),
    named_by_what());

}  // namespace
