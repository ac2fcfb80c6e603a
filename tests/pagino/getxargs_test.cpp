// The switch parser on tables of its own: values, toggles, names, the checks, the limits.
#include "pagino/getxargs.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/pagino/pagino_harness.h"

namespace {

// One parse with a table of the test's own, its messages captured.
struct parse_outcome {
  // The tests expect the number of switches met, one for each letter and also counting one whose
  // value was refused, or -1 when the table holds an unknown argtype that was used.
  int16_t result = 0;
  std::string err;
};

// Puts "prog" in front of the arguments, so messages start with "prog:" and args[0] becomes
// argv[1]. The count is passed apart from the table, so a test can offer fewer entries than the
// array holds.
parse_outcome parse(const std::vector<std::string>& args, args_entry* table, uint16_t count,
                    uint16_t flags = GX_NAMES) {
  static arg_list command_line;  // gx_names refer to its texts after the parse
  std::vector<std::string> words = {"prog"};
  words.insert(words.end(), args.begin(), args.end());
  command_line.assign(words);
  // getxargs adds to the counts and names already there, so without this a test would see those of
  // the one before. The flags are set after it, so the clear can't undo them.
  gx_clear_state();
  gx_flags = flags;
  parse_outcome outcome;
  // The lambda's 0 only satisfies capture; the parser's own result leaves through the reference to
  // outcome.
  captured_run run = capture([&] {
    outcome.result = getxargs(command_line.argc(), command_line.argv(), table, count);
    return 0;
  });
  outcome.err = run.err;
  return outcome;
}

// These targets keep their values from test to test; a test relies on the parse writing the
// defaults, or sets a value first to see whether it is overwritten.
int16_t flag_a, flag_b, flag_c, flag_d, number;
// Room for seven characters and the terminator; its size goes into the table as the limit of the
// string switch.
char text[8];
char letter;
int func_calls;
int16_t errors_at_call;

// Copies gx_errors at the moment of the call, which shows how far the parse had come when the
// function ran.
void count_call(int, char**, args_entry*, uint16_t) {
  ++func_calls;
  errors_at_call = gx_errors;
}

int recorded_argc;
std::string recorded_last;
bool recorded_list_ended;

// Reads argv up to index GX_MAX_ARGS, so it may only be used with a command line at least that
// long.
void record_call(int argc, char** argv, args_entry*, uint16_t) {
  recorded_argc = argc;
  recorded_last = argv[GX_MAX_ARGS - 1];
  recorded_list_ended = argv[GX_MAX_ARGS] == nullptr;
}

// Builds an entry with default 0 and size 0; a caller adds ARG_REQUIRED or an odd type through the
// last parameter.
args_entry flag(const char* names, int16_t* target, const char* needs = "",
                const char* excluded = "", uint8_t type = ARG_BOOL) {
  return {names, needs, excluded, type, 0, {.number = 0}, {.number = target}, "", 0};
}

// A table with one switch of every kind.
struct kinds_table {
  args_entry entries[6] = {
      flag("a", &flag_a),
      flag("b", &flag_b),
      {"n", "", "", ARG_INT, 0, {.number = 5}, {.number = &number}, "number", 0},
      {"s", "", "", ARG_STRING, 0, {.text = "dflt"}, {.text = text}, "text", sizeof text},
      {"c", "", "", ARG_CHAR, 0, {.number = 'q'}, {.character = &letter}, "char", 0},
      {"f", "", "", ARG_FUNC, 0, {.number = 0}, {.func = count_call}, "func", 0},
  };
};

TEST(GetxargsValues, DefaultsGoToEveryTargetFirst) {
  kinds_table t;
  flag_a = 7;
  number = 99;
  letter = 'z';
  parse({}, t.entries, 6);
  EXPECT_EQ(flag_a, 0);
  EXPECT_EQ(number, 5);
  EXPECT_STREQ(text, "dflt");
  EXPECT_EQ(letter, 'q');
}

// A bare -c stores the '\0' that follows the letter, not the default 'q'. In "-cab" the b is used
// up with the value, so flag_b stays 0.
TEST(GetxargsValues, CharSwitchTakesTheFirstCharacterOrTheTerminator) {
  kinds_table t;
  parse({"-cxyz"}, t.entries, 6);
  EXPECT_EQ(letter, 'x');
  parse({"-c"}, t.entries, 6);
  EXPECT_EQ(letter, '\0');
  parse({"-cab", "-a"}, t.entries, 6);  // "ab" belongs to the value
  EXPECT_EQ(flag_a, 1);
  EXPECT_EQ(flag_b, 0);
}

// Seven characters and the terminator fill the 8 bytes exactly. A bare -s stores an empty string,
// not the default.
TEST(GetxargsValues, StringSwitchTakesTheRestWhenItFits) {
  kinds_table t;
  EXPECT_EQ(parse({"-s1234567"}, t.entries, 6).err, "");
  EXPECT_STREQ(text, "1234567");
  EXPECT_EQ(gx_errors, 0);
  parse({"-s"}, t.entries, 6);
  EXPECT_STREQ(text, "");
}

// Eight characters would need 9 bytes. The target keeps the default written at the start of the
// parse, and the refused switch still counts: -s and -a give 2.
TEST(GetxargsValues, StringLongerThanItsTargetIsAnErrorAndStoresNothing) {
  kinds_table t;
  parse_outcome o = parse({"-s12345678", "-a"}, t.entries, 6);
  EXPECT_EQ(o.err, "prog: value too long (at most 7 characters): -s12345678\n");
  EXPECT_EQ(gx_errors, 1);
  EXPECT_STREQ(text, "dflt");
  EXPECT_EQ(flag_a, 1);  // the parse goes on
  EXPECT_EQ(o.result, 2);
}

// -z makes the first error, -f then runs and sees 1, and -y makes the second.
TEST(GetxargsValues, FunctionRunsWhenMetAndErrorsElsewhereAreStillCounted) {
  kinds_table t;
  func_calls = 0;
  parse_outcome o = parse({"-z", "-f", "-y"}, t.entries, 6);
  EXPECT_EQ(func_calls, 1);
  EXPECT_EQ(errors_at_call, 1);  // before the rest of the command line was read
  EXPECT_EQ(gx_errors, 2);
  EXPECT_EQ(o.err, "prog: unknown switch: -z\nprog: unknown switch: -y\n");
}

TEST(GetxargsValues, FunctionGetsTheWholeCountAndTheFirstSixtyFourArguments) {
  args_entry table[] = {{"f", "", "", ARG_FUNC, 0, {.number = 0}, {.func = record_call}, "", 0}};
  std::vector<std::string> args = {"-f"};
  // With "prog" at 0 and "-f" at 1, each name carries its own argv index: n2 to n69, 70 arguments
  // in all, so argv[63] is "n63".
  for (int i = 2; i < 70; ++i) args.push_back("n" + std::to_string(i));
  parse(args, table, 1);
  EXPECT_EQ(recorded_argc, 70);  // not cut to 64
  EXPECT_EQ(recorded_last, "n63");
  EXPECT_TRUE(recorded_list_ended);  // the copy, not the caller's whole list
}

// The table is searched in order and the search ends at the first entry whose names hold the
// letter, so the second entry isn't even marked as seen.
TEST(GetxargsValues, FirstEntryWinsASharedLetter) {
  args_entry table[] = {flag("ab", &flag_a), flag("b", &flag_b)};
  parse({"-b"}, table, 2);
  EXPECT_EQ(flag_a, 1);
  EXPECT_EQ(flag_b, 0);
  EXPECT_EQ(table[1].seen, 0);
}

TEST(GetxargsLimits, EmptyTableDoesNothingAtAll) {
  flag_a = 3;
  args_entry table[] = {flag("a", &flag_a)};
  parse_outcome o = parse({"-a", "name", "-z"}, table, 0);
  EXPECT_EQ(o.result, 0);
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(flag_a, 3);  // not even reset
  EXPECT_EQ(gx_count, 0);
  EXPECT_EQ(gx_names[0], nullptr);
}

TEST(GetxargsLimits, UnknownArgtypeStopsAtOnceWithoutChecks) {
  // The message shows the low four bits of the type, so the last case, 7 with the required bit, is
  // expected to read as 7 too.
  for (uint8_t type : {5, 7, 15, 7 | ARG_REQUIRED}) {
    args_entry table[] = {flag("a", &flag_a), flag("b", &flag_b, "", "", type), flag("c", &flag_c),
                          flag("r", &flag_d, "", "", ARG_BOOL | ARG_REQUIRED)};
    // The parse ends at the b of "-bc": neither the c behind it nor the later "-c" is reached, and
    // "name" isn't counted.
    parse_outcome o = parse({"-a", "-bc", "-c", "name"}, table, 4);
    EXPECT_EQ(o.result, -1);
    EXPECT_EQ(o.err, "prog: getxargs: ARGS table: unknown argtype: " + std::to_string(type & 0x0F) +
                         " (-b)\n");
    EXPECT_EQ(flag_c, 0);
    EXPECT_EQ(table[1].seen, 0);
    EXPECT_EQ(gx_count, 0);
    EXPECT_EQ(gx_errors, 0);  // the missing -r was never checked
  }
}

// A type is looked at when its switch is met, so a bad entry that nobody uses doesn't stop the
// parse.
TEST(GetxargsLimits, UnknownArgtypeNotGivenIsHarmless) {
  args_entry table[] = {flag("a", &flag_a), flag("b", &flag_b, "", "", 9)};
  EXPECT_EQ(parse({"-a"}, table, 2).result, 1);
}

// In 16 bits 40000 would wrap to -25536, and 65536 errors would wrap to 0 and look like a parse
// without errors.
TEST(GetxargsLimits, CountsStopAtTheTopOfTheirRangeInsteadOfWrapping) {
  args_entry table[] = {flag("a", &flag_a)};
  parse_outcome toggles = parse({"-" + std::string(40000, 'a')}, table, 1);
  EXPECT_EQ(toggles.result, INT16_MAX);
  parse({"-" + std::string(65536, 'z')}, table, 1);
  EXPECT_EQ(gx_errors, INT16_MAX);
}

// The argument still raises gx_count, but no name is stored and gx_errors stays 0.
TEST(GetxargsNames, WithoutGxNamesAnArgumentIsReportedButNotAnError) {
  args_entry table[] = {flag("a", &flag_a)};
  parse_outcome o = parse({"file", "-a"}, table, 1, 0);
  EXPECT_EQ(o.err, "prog: unrecognized argument: file\n");
  EXPECT_EQ(gx_count, 1);
  EXPECT_EQ(gx_errors, 0);
  EXPECT_EQ(gx_names[0], nullptr);
}

TEST(GetxargsNames, SecondParseAddsToTheCountsAndNames) {
  args_entry table[] = {flag("a", &flag_a)};
  parse({"one", "-z"}, table, 1);
  arg_list second({"prog", "two", "-y"});
  // Calls getxargs directly because parse() would clear the state. The GX_NAMES flag set by the
  // first parse still holds.
  capture([&] { return getxargs(3, second.argv(), table, 1); });
  EXPECT_EQ(gx_count, 2);
  EXPECT_EQ(gx_errors, 2);
  EXPECT_STREQ(gx_names[1], "two");
}

TEST(GetxargsNames, NamesNeverOverflowAcrossParses) {
  args_entry table[] = {flag("a", &flag_a)};
  // With "prog" these make 64 arguments, as many as one parse looks at, and fill slots 0 to 62.
  // Two more names bring the count to 65 with only slot 63 left.
  std::vector<std::string> many(63, "name");
  parse(many, table, 1);
  arg_list again({"prog", "extra1", "extra2"});
  getxargs(3, again.argv(), table, 1);
  EXPECT_EQ(gx_count, 65);
  EXPECT_STREQ(gx_names[63], "extra1");  // the last slot; extra2 is counted, not stored
}

TEST(GetxargsNames, OnlyTheFirstSixtyFourArgumentsAreLookedAt) {
  args_entry table[] = {flag("a", &flag_a)};
  std::vector<std::string> args;
  // Index 64 is the 65th argument once "prog" is counted, so "-a" lies just past the limit and n63
  // is the last name taken.
  for (int i = 1; i <= 69; ++i) args.push_back(i == 64 ? "-a" : "n" + std::to_string(i));
  parse_outcome o = parse(args, table, 1);
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(gx_count, 63);
  EXPECT_STREQ(gx_names[62], "n63");
  EXPECT_EQ(flag_a, 0);  // the 65th argument
}

// needs, excludes and required, each with a table of its own.
struct check_case {
  const char* what;
  std::vector<std::string> args;
  std::string err;
  // One for each switch whose rule is broken, however many letters its message lists.
  int16_t errors;
};
// Cases print as their description, not as bytes.
void PrintTo(const check_case& c, std::ostream* os) {
  *os << c.what;
}

class GetxargsChecks : public ::testing::TestWithParam<check_case> {};

// The cases share this table and parse() doesn't reset its entries, so the parser itself has to
// drop the seen marks of the case before. Otherwise a -b given earlier would satisfy a later -a.
args_entry needs_table[] = {
    {"h?", "", "", ARG_FUNC, 0, {.number = 0}, {.func = gx_usage}, "help", 0},
    flag("xa", &flag_a, "bq"),  // q names no entry and is passed over
    flag("b", &flag_b, "", "d"),
    flag("c", &flag_c, "*"),
    flag("d", &flag_d, "", "*"),
};

TEST_P(GetxargsChecks, ReportsOncePerSwitch) {
  parse_outcome o = parse(GetParam().args, needs_table, 5);
  EXPECT_EQ(o.err, GetParam().err) << GetParam().what;
  EXPECT_EQ(gx_errors, GetParam().errors) << GetParam().what;
}

// Messages come in table order, not in the order given: "-d -a -b" reports -b before -d. A star
// lists all the letters of an entry, so "xa" shows up whole.
INSTANTIATE_TEST_SUITE_P(
    Table, GetxargsChecks,
    ::testing::Values(check_case{"needs met", {"-a", "-b"}, "", 0},
                      check_case{
                          "needs unmet, named by first letter", {"-a"}, "prog: -x needs -b\n", 1},
                      check_case{"conflict both ways",
                                 {"-b", "-d"},
                                 "prog: conflicting switches -b with -d\n"
                                 "prog: conflicting switches -d with -b\n",
                                 2},
                      check_case{"star needs every other switch not given, help left out",
                                 {"-c", "-b"},
                                 "prog: -c needs -xad\n",
                                 1},
                      check_case{"star excludes every other switch given",
                                 {"-d", "-a", "-b"},
                                 "prog: conflicting switches -b with -d\n"
                                 "prog: conflicting switches -d with -xab\n",
                                 2}),
    named_by_what());

TEST(GetxargsStar, ModesAndTheUsageEntryLeftOut) {
  args_entry table[] = {{"h?", "", "", ARG_FUNC, 0, {.number = 0}, {.func = gx_usage}, "help", 0},
                        flag("ab", &flag_a),
                        flag("c", &flag_b),
                        flag("d", &flag_c)};
  // No parse runs here, so the marks are set by hand. Entry 1 is marked too, yet it never appears
  // in the lists because it is the switch being asked about.
  table[1].seen = 1;
  table[3].seen = 1;
  // Mode 0 lists the entries not seen, 1 those seen, 2 both.
  const std::vector<std::pair<int, std::string>> expected = {{0, "c"}, {1, "d"}, {2, "cd"}};
  for (const auto& [mode, letters] : expected) {
    char list[GX_LIST_SIZE] = "";
    EXPECT_EQ(gx_star(mode, &table[1], list, table, 4), list);
    EXPECT_EQ(std::string(list), letters) << "mode " << mode;
  }
  // With no entry to leave out, "ab" is listed as well; only the usage entry is still missing.
  char list[GX_LIST_SIZE] = "x";
  EXPECT_STREQ(gx_star(2, nullptr, list, table, 4), "xabcd");  // appends
}

// Each entry counts once, whatever its number of letters: "a" and "cd" make 2 errors. Any one
// letter is enough to meet an entry, so "-ad" satisfies both.
TEST(GetxargsRequired, MissingSwitchesInOneMessageCountedEach) {
  args_entry table[] = {flag("a", &flag_a, "", "", ARG_BOOL | ARG_REQUIRED), flag("b", &flag_b),
                        flag("cd", &flag_c, "", "", ARG_BOOL | 0x80)};
  parse_outcome o = parse({"-b"}, table, 3);
  EXPECT_EQ(o.err, "prog: missing switch(s) -acd\n");
  EXPECT_EQ(gx_errors, 2);
  EXPECT_EQ(parse({"-ad"}, table, 3).err, "");
}

TEST(GetxargsUsageFlag, ListingFollowsAParseWithErrorsOnly) {
  args_entry table[] = {flag("a", &flag_a)};
  EXPECT_EQ(parse({"-a"}, table, 1, GX_USAGE).err, "");
  EXPECT_EQ(parse({"-z"}, table, 1, GX_USAGE).err,
            "prog: unknown switch: -z\nusage: prog [-a]\n\t-a , default no\n");
}

TEST(GetxargsLimits, OnlyTheFirstThirtyTwoCharactersOfARuleAreExamined) {
  // The b stands at index 32, just past the limit; dropping one q moves it to index 31, the last
  // one examined. The same text serves as needs and excludes: "-a" alone tries the first, "-a -b"
  // the second.
  std::string beyond = std::string(32, 'q') + "b";  // q names no entry
  args_entry table[] = {flag("a", &flag_a, beyond.c_str(), beyond.c_str()), flag("b", &flag_b)};
  EXPECT_EQ(parse({"-a"}, table, 2).err, "");
  EXPECT_EQ(parse({"-a", "-b"}, table, 2).err, "");
  std::string within = beyond.substr(1);
  args_entry near[] = {flag("a", &flag_a, within.c_str(), within.c_str()), flag("b", &flag_b)};
  EXPECT_EQ(parse({"-a"}, near, 2).err, "prog: -a needs -b\n");
  EXPECT_EQ(parse({"-a", "-b"}, near, 2).err, "prog: conflicting switches -a with -b\n");
}

TEST(GetxargsLimits, OverlongLetterListsAreCutNeverOverrun) {
  std::string letters(40, 'n');
  // Gives 40 different letters, 'A' to 'h'. The 'a' among them is also in the second entry's
  // names, but the first entry takes it.
  for (int i = 0; i < 40; ++i) letters[i] = static_cast<char>('A' + i);
  args_entry table[] = {flag("a", &flag_a, letters.c_str()),
                        flag(letters.c_str() + 1, &flag_b, "", "", ARG_BOOL | ARG_REQUIRED)};
  parse_outcome o = parse({"-a"}, table, 2);
  // Both lists end after 31 letters. Of the 32 characters of the rule that are examined, 'A' names
  // no entry, which leaves 31; the second entry's 39 names are cut to the same length.
  EXPECT_EQ(o.err, "prog: -a needs -" + letters.substr(1, 31) + "\nprog: missing switch(s) -" +
                       letters.substr(1, 31) + "\n");
}

}  // namespace
