// pagino's own ARGS table through the parser: the values that its switches store.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "pagino/print.h"
#include "tests/pagino/pagino_harness.h"

namespace {

// Each argument ends with a space, the last one too, so that neighbouring arguments do not run
// together in a test's name.
std::string join(const std::vector<std::string>& args) {
  std::string text;
  for (const std::string& arg : args) text += arg + " ";
  return text;
}

// The index keeps the names unique, as googletest requires: {"-pa"} stands twice in the table,
// once for each setting it changes.
struct by_args {
  template <class Info>
  std::string operator()(const Info& info) const {
    return std::to_string(info.index) + "_" + test_name(join(info.param.args));
  }
};

arg_list command_line;  // gx_names refer to its texts after the parse

// Parses pagino's command line as its entry does; the messages are returned.
std::string parse_pagino(const std::vector<std::string>& args, int16_t* result = nullptr) {
  // The parser gets a full argv, so the program's name goes first and the arguments under test
  // start at index 1.
  std::vector<std::string> words = {"pagino"};
  words.insert(words.end(), args.begin(), args.end());
  command_line.assign(words);
  // The settings are globals. Without the reset, a switch from an earlier test would still count,
  // and -p, which flips its value, would give the opposite result. The flags are set after the
  // reset so that they hold during the parse.
  pagino_reset_state();
  gx_flags = GX_NAMES;
  int16_t matched = 0;
  // The parser's return value leaves through matched, because the value returned here is only the
  // status of the captured run.
  captured_run run = capture([&] {
    matched = getxargs(command_line.argc(), command_line.argv(), args_table, ARGS_COUNT);
    return 0;
  });
  if (result != nullptr) *result = matched;
  return run.err;
}

// The setting is held by address because its value exists only after the parse. The field matched
// is what getxargs returns: one for each switch letter recognised, so -pa gives 2 and -l70p gives
// 1.
struct setting_case {
  std::vector<std::string> args;
  const int16_t* setting;
  int16_t expected;
  int16_t matched;
};
void PrintTo(const setting_case& c, std::ostream* os) {
  *os << testing::PrintToString(c.args);
}

class PaginoSwitchValues : public ::testing::TestWithParam<setting_case> {};

// The parse must come first, since it resets the globals and then stores the values that the later
// lines read.
TEST_P(PaginoSwitchValues, StoreWithoutMessages) {
  int16_t matched = 0;
  std::string err = parse_pagino(GetParam().args, &matched);
  EXPECT_EQ(err, "");
  EXPECT_EQ(gx_errors, 0);
  EXPECT_EQ(*GetParam().setting, GetParam().expected);
  EXPECT_EQ(matched, GetParam().matched);
}

// A number takes the rest of its argument, so the p in -l70p is no switch, and it is never taken
// from the next argument, so "-l", "70" leaves the default 66. A leading 0 means octal (010 is 8)
// and 0x means hexadecimal. Since 0x42 is also 66, it is 0X1f, giving 31, that proves a
// hexadecimal value is stored. Without digits, as in -lx, the old value stays, yet the switch
// counts as matched.
INSTANTIATE_TEST_SUITE_P(Table, PaginoSwitchValues,
                         ::testing::Values(setting_case{{"-pa"}, &pause_on, 1, 2},
                                           setting_case{{"-pa"}, &no_format, 1, 2},
                                           setting_case{{"-p", "-p"}, &pause_on, 0, 2},
                                           setting_case{{"-l70p"}, &page_length, 70, 1},
                                           setting_case{{"-l70p"}, &pause_on, 0, 1},
                                           setting_case{{"-l", "70"}, &page_length, 66, 1},
                                           setting_case{{"-l010"}, &page_length, 8, 1},
                                           setting_case{{"-l0x42"}, &page_length, 66, 1},
                                           setting_case{{"-l0X1f"}, &page_length, 31, 1},
                                           setting_case{{"-l50", "-lx"}, &page_length, 50, 2},
                                           setting_case{{"-l50", "-l"}, &page_length, 50, 2},
                                           setting_case{{"-l0x"}, &page_length, 0, 1},
                                           setting_case{{"-l 12"}, &page_length, 12, 1},
                                           setting_case{{"-l+12"}, &page_length, 12, 1},
                                           setting_case{{"-l12abc"}, &page_length, 12, 1},
                                           setting_case{{"-e5", "-e-1"}, &end_line, -1, 2},
                                           setting_case{{"-s32767"}, &start_line, 32767, 1},
                                           setting_case{{"-s-32768"}, &start_line, -32768, 1},
                                           setting_case{{"-s0x7FFF"}, &start_line, 32767, 1}),
                         by_args());

// Hexadecimal and octal values are held to the signed range as well: 0x8000 and 0100000 are both
// 32768, one too many, and do not wrap to a negative number. The -l40 before them tells a kept
// value from a return to the default 66.
TEST(PaginoSwitchValues, IntegersOutsideSixteenBitsAreErrorsAndStoreNothing) {
  for (const char* value :
       {"32768", "-32769", "0x8000", "0xFFFF", "0100000", "99999999999999999"}) {
    std::string err = parse_pagino({"-l40", std::string("-l") + value});
    EXPECT_EQ(err, std::string("pagino: value out of range (-32768 to 32767): -l") + value + "\n");
    EXPECT_EQ(gx_errors, 1) << value;
    EXPECT_EQ(page_length, 40) << value;
  }
}

TEST(PaginoSwitchValues, OutputNameAloneIsEmptyAndTheLastOneWins) {
  parse_pagino({"-f"});
  EXPECT_STREQ(out_name, "");
  // Index 4 is the row of -f, so this check depends on the order of the rows in args_table.
  EXPECT_EQ(args_table[4].seen, 1);
  parse_pagino({"-fout.txt", "-fother"});
  EXPECT_STREQ(out_name, "other");
}

TEST(PaginoSwitchValues, OutputNameHoldsSixtyThreeCharactersAndNoMore) {
  std::string longest(63, 'n');
  EXPECT_EQ(parse_pagino({"-f" + longest}), "");
  EXPECT_EQ(out_name, longest);
  // With one character more, the name is refused whole, not cut to fit, so the earlier name stays.
  std::string err = parse_pagino({"-fkept", "-f" + longest + "x"});
  EXPECT_EQ(err, "pagino: value too long (at most 63 characters): -f" + longest + "x\n");
  EXPECT_EQ(gx_errors, 1);
  EXPECT_STREQ(out_name, "kept");
}

// Both letters belong to one switch, and each one triggers a listing. Every search starts one past
// the last hit, so the third must find nothing.
TEST(PaginoSwitches, HelpListsOncePerLetter) {
  std::string err = parse_pagino({"-h?"});
  size_t first = err.find("usage: pagino");
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(err.find("usage: pagino", first + 1), std::string::npos);
  EXPECT_EQ(err.find("usage: pagino", err.find("usage: pagino", first + 1) + 1), std::string::npos);
}

TEST(PaginoSwitches, LoneDashIsIgnored) {
  // The odd start value shows that the zero was handed back by the parse. The dash counts neither
  // as a switch nor as a name.
  int16_t matched = -5;
  EXPECT_EQ(parse_pagino({"-"}, &matched), "");
  EXPECT_EQ(matched, 0);
  EXPECT_EQ(gx_count, 0);
  EXPECT_EQ(gx_errors, 0);
}

struct unknown_case {
  std::vector<std::string> args;
  std::string err;
  int16_t errors;
  int16_t pause;
};
void PrintTo(const unknown_case& c, std::ostream* os) {
  *os << testing::PrintToString(c.args);
}

class PaginoUnknownSwitches : public ::testing::TestWithParam<unknown_case> {};

TEST_P(PaginoUnknownSwitches, EachLetterReportedAndCounted) {
  EXPECT_EQ(parse_pagino(GetParam().args), GetParam().err);
  EXPECT_EQ(gx_errors, GetParam().errors);
  EXPECT_EQ(pause_on, GetParam().pause);
}

// An unknown letter does not end its argument: in -zp the p still turns the pause on. Case
// matters, so -P is unknown, and the second dash of -- is read as a letter.
INSTANTIATE_TEST_SUITE_P(
    Table, PaginoUnknownSwitches,
    ::testing::Values(
        unknown_case{{"--"}, "pagino: unknown switch: --\n", 1, 0},
        unknown_case{{"-zy"}, "pagino: unknown switch: -z\npagino: unknown switch: -y\n", 2, 0},
        unknown_case{{"-zp"}, "pagino: unknown switch: -z\n", 1, 1},
        unknown_case{{"-P"}, "pagino: unknown switch: -P\n", 1, 0}),
    by_args());

// With the program's name, the 69 files make 70 arguments. Names past the 63rd are dropped here
// without a message or an error; the program entry is what reports them.
TEST(PaginoSwitches, SeventyArgumentsOnlySixtyThreeNamesCollected) {
  std::vector<std::string> args;
  for (int i = 1; i < 70; ++i) args.push_back("file" + std::to_string(i));
  EXPECT_EQ(parse_pagino(args), "");
  EXPECT_EQ(gx_count, 63);
  EXPECT_STREQ(gx_names[0], "file1");
  EXPECT_STREQ(gx_names[62], "file63");
}

}  // namespace
