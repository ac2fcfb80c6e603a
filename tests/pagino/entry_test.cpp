// The program entry: the command line's verdict, the output choice and every exit status.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "pagino/print.h"
#include "platform/dos/dos_file.h"
#include "tests/pagino/pagino_harness.h"

namespace {

// Runs pagino's entry through run_pagino and compares the exit status, both output streams and the
// files left behind with the text expected. The Entry fixture gives each test a scratch directory
// for its inputs and outputs, and keys for the overwrite question go in as run_pagino's second
// argument. Refusals, overwrite answers and escaped messages are tables of cases, the other tests
// single runs or short loops. The device table, the working directory and PAGINO_LPT1 are state of
// the whole process: a test sets them before its run, and they must be put back before the next
// test.
const char* const usage_start = "usage: pagino [-h?ltmfsepa] input filename...\n";

// The question goes to standard output, so it is expected through dos_text as the pages are;
// messages on standard error are compared as plain text. The name must be spelled as it was typed
// after -f, its case and colon included.
std::string question(const std::string& name) {
  return dos_text("File '" + name + "' exists. Overwrite ? (y/n)\n");
}

// A text shorter than the start gives false: compare takes only the characters that are there, and
// the lengths then differ.
bool starts_with(const std::string& text, const std::string& start) {
  return text.compare(0, start.size(), start) == 0;
}

class Entry : public ::testing::Test {
 protected:
  // Runs after a failed ASSERT too. The tables hold c_str() pointers of strings local to a test's
  // body, so one left in place would hand the next test names that are gone.
  void TearDown() override { dos_set_device_table(nullptr, 0); }
  temp_dir dir;
};

struct refusal_case {
  const char* what;
  std::vector<std::string> args;
  // When empty, standard error must begin with the listing itself.
  std::string messages;  // what comes before the listing
};
// Cases print as their description, not as bytes.
void PrintTo(const refusal_case& c, std::ostream* os) {
  *os << c.what;
}

// Takes WithParamInterface and not TestWithParam, because Entry already brings in ::testing::Test
// and a second copy of that base would make the fixture ambiguous.
class EntryRefusals : public Entry, public ::testing::WithParamInterface<refusal_case> {};

TEST_P(EntryRefusals, UsageAndStatusOne) {
  captured_run run = run_pagino(GetParam().args);
  EXPECT_EQ(run.status, 1) << GetParam().what;
  EXPECT_EQ(run.out, "");
  // Only the beginning is compared, so the listing's later lines can change freely. For -x the
  // text must begin with "pagino: unknown switch: -x" and go straight on with the usage line.
  EXPECT_TRUE(starts_with(run.err, GetParam().messages + usage_start)) << run.err;
}

// The values lie just past what is allowed or well beyond it: 64 letters are one more than the 63
// a name may have, and 70000 is above 32767. No test writes "file", since the switches alone
// decide these runs.
INSTANTIATE_TEST_SUITE_P(
    Table, EntryRefusals,
    ::testing::Values(refusal_case{"no file named", {"-p"}, ""},
                      refusal_case{"nothing at all", {}, ""},
                      refusal_case{
                          "unknown switch", {"-x", "file"}, "pagino: unknown switch: -x\n"},
                      refusal_case{"integer out of range",
                                   {"-l70000", "file"},
                                   "pagino: value out of range (-32768 to 32767): -l70000\n"},
                      refusal_case{"output name too long",
                                   {"-f" + std::string(64, 'o'), "file"},
                                   "pagino: value too long (at most 63 characters): -f" +
                                       std::string(64, 'o') + "\n"}),
    named_by_what());

// The same unknown switch that gives status 1 in the table above gives 0 here, because help was
// asked for. The complaint is still made, but after the start of the listing instead of before it.
TEST_F(Entry, HelpAloneEndsWithStatusZeroAndOneListing) {
  captured_run run = run_pagino({"-h", "-x"});
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(starts_with(run.err, usage_start));
  // The search starts at 1 to pass over the listing at position 0, so a hit would be a second one.
  EXPECT_EQ(run.err.find("usage:", 1), std::string::npos);
  EXPECT_NE(run.err.find("pagino: unknown switch: -x\n"), std::string::npos);
}

TEST_F(Entry, HelpWithAFileListsThenPrints) {
  captured_run run = run_pagino({"-?", dir.write("in", "x\n")});
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(starts_with(run.err, usage_start));
  EXPECT_EQ(run.out, dos_text("\n\nx\n\f"));
}

// Two margins of 3 use up all 6 lines. The "y" is there to be taken if the question came: the
// empty standard output shows that it did not, and "kept" that the file was not opened for
// writing.
TEST_F(Entry, PageBodyOfZeroLinesIsRefusedBeforeAnyOutput) {
  std::string out = dir.write("out", "kept");
  captured_run run = run_pagino({"-l6", "-f" + out, dir.write("in", "x\n")}, "y");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "pagino: a page of 6 lines with margins of 3 leaves no lines to print\n");
  EXPECT_EQ(read_bytes(out), "kept");
}

struct overwrite_case {
  const char* keys;
  int status;
  bool overwritten;
};
// As a std::string the keys print as quoted text; a plain char pointer would print with its
// address, which changes from run to run.
void PrintTo(const overwrite_case& c, std::ostream* os) {
  *os << "keys " << testing::PrintToString(std::string(c.keys));
}

class EntryOverwrite : public Entry, public ::testing::WithParamInterface<overwrite_case> {};

TEST_P(EntryOverwrite, AsksBeforeAnExistingFile) {
  std::string out = dir.write("out", "old");
  captured_run run = run_pagino({"-f" + out, dir.write("in", "x\n")}, GetParam().keys);
  EXPECT_EQ(run.status, GetParam().status);
  EXPECT_EQ(run.out, question(out));
  // A declined file must still hold "old", so it can't be emptied before the answer is known; an
  // accepted one holds the new page alone.
  EXPECT_EQ(read_bytes(out), GetParam().overwritten ? dos_text("\n\nx\n\f") : "old");
}

// Only y and Y accept. The "key_" prefix keeps the case without a key from depending on an empty
// test name.
INSTANTIATE_TEST_SUITE_P(
    Table, EntryOverwrite,
    ::testing::Values(overwrite_case{"y", 0, true}, overwrite_case{"Y", 0, true},
                      overwrite_case{"n", 1, false}, overwrite_case{"q", 1, false},
                      overwrite_case{"", 1, false}),
    [](const auto& info) { return "key_" + test_name(info.param.keys); });  // no key: declined

TEST_F(Entry, NewFileIsWrittenWithoutAQuestion) {
  std::string out = dir.path("new");
  captured_run run = run_pagino({"-f" + out, dir.write("in", "x\n")});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "");
  // The page counter: a carriage return, then the number in five columns, so that each count
  // overwrites the last. One page was printed, hence a single 1.
  EXPECT_EQ(run.err, "\r    1");
  EXPECT_EQ(read_bytes(out), dos_text("\n\nx\n\f"));
}

TEST_F(Entry, UnreadableFileIsStillAskedAbout) {
  std::string out = dir.write("locked", "old");
  // Write permission only: an ordinary user's open for reading fails though the file exists, and
  // the question must come all the same.
  chmod(out.c_str(), 0200);
  captured_run run = run_pagino({"-f" + out, dir.write("in", "x\n")}, "n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, question(out));
  // Reading has to be allowed again before read_bytes can check the contents.
  chmod(out.c_str(), 0600);
  EXPECT_EQ(read_bytes(out), "old");
}

// A link to itself can't be opened by any user, yet its name is taken. So the question comes
// first, and only the "y" leads to the open that fails; both texts must appear on standard output
// in that order.
TEST_F(Entry, NameThatExistsButCannotBeReadIsAskedAbout) {
  std::string loop = dir.path("loop");
  ASSERT_EQ(symlink(loop.c_str(), loop.c_str()), 0);
  captured_run run = run_pagino({"-f" + loop, dir.write("in", "x\n")}, "y");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, question(loop) + dos_text("Can't open " + loop + "\n"));
}

TEST_F(Entry, OutputThatCannotBeOpened) {
  std::string out = dir.path("no/such/dir");
  captured_run run = run_pagino({"-f" + out, dir.write("in", "x\n")});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, dos_text("Can't open " + out + "\n"));
  EXPECT_EQ(run.err, "");
}

// The files behind the devices already exist, so a probe of the mapped path would raise the
// question. With no key given that would decline and show as status 1.
TEST_F(Entry, DevicesGoStraightOutWithoutAQuestion) {
  std::string printer = dir.write("printer", "old");
  std::string serial = dir.write("serial", "old");
  const dos_device devices[] = {
      {"lpt1", printer.c_str()}, {"prn", printer.c_str()}, {"com1", serial.c_str()}};
  dos_set_device_table(devices, 3);
  for (const char* name : {"-fLPT1", "-fprn", "-fCom1"}) {
    captured_run run = run_pagino({name, dir.write("in", "x\n")});
    EXPECT_EQ(run.status, 0) << name;
    EXPECT_EQ(run.out, "") << name;
    EXPECT_EQ(run.err, "\r    1") << name;
  }
  // LPT1 and prn both lead to this file, yet it holds one page: the second run replaced the
  // first's output.
  EXPECT_EQ(read_bytes(printer), dos_text("\n\nx\n\f"));
  EXPECT_EQ(read_bytes(serial), dos_text("\n\nx\n\f"));
}

// "LPT1x" is longer than a device name, "lpt" and "pr" are shorter, so a match on a common
// beginning would be caught in either direction.
TEST_F(Entry, NamesThatOnlyBeginLikeADeviceAreFilesAndAreAskedAbout) {
  // The names are given to -f without a directory, so the run must take place inside the scratch
  // directory to find the files written here.
  working_dir inside(dir.path());
  for (const char* name : {"LPT1x", "lpt", "pr"}) {
    write_bytes(name, "old");
    captured_run run = run_pagino({std::string("-f") + name, dir.write("in", "x\n")}, "n");
    EXPECT_EQ(run.status, 1) << name;
    EXPECT_EQ(run.out, question(name)) << name;
    EXPECT_EQ(read_bytes(name), "old") << name;
  }
}

// The listed DOS devices, with the colon DOS allows after them too, go to their device without a
// question, and no file of that name is made in the working directory.
TEST_F(Entry, DeviceNamesWithTheirColonAreNotAskedAbout) {
  std::string printer = dir.write("printer", "");
  std::string serial = dir.write("serial", "");
  const dos_device devices[] = {{"lpt1", printer.c_str()}, {"prn", printer.c_str()},
                                {"com1", serial.c_str()},  {"aux", serial.c_str()},
                                {"con", serial.c_str()},   {"nul", "/dev/null"}};
  const std::string input = dir.write("in", "x\n");
  working_dir inside(dir.path());
  dos_set_device_table(devices, 6);
  for (const std::string name : {"LPT1:", "prn:", "Prn", "PRN:", "COM1:", "aux:", "CON:"}) {
    // The "n" turns an unexpected question into status 1 instead of letting it pass.
    captured_run run = run_pagino({"-f" + name, input}, "n");
    EXPECT_EQ(run.status, 0) << name;
    EXPECT_EQ(run.out, "") << name;
    EXPECT_EQ(run.err, "\r    1") << name;
    EXPECT_FALSE(std::filesystem::exists(dir.path(name))) << name;
  }
  // Four of the names (LPT1:, prn:, Prn and PRN:) print to this file, and one page remains.
  EXPECT_EQ(read_bytes(printer), dos_text("\n\nx\n\f")) << "each run a fresh print";
}

// nul is not among the listed devices: it can be opened for reading, so it is asked about, with
// its colon too; "y" prints to the null device, and no file of that name is made.
TEST_F(Entry, NulIsAskedAbout) {
  const std::string input = dir.write("in", "x\n");
  working_dir inside(dir.path());
  for (const std::string name : {"nul", "NUL:", "Nul", "nul:"}) {
    for (const char* key : {"n", "y"}) {
      captured_run run = run_pagino({"-f" + name, input}, key);
      const bool yes = key[0] == 'y';
      EXPECT_EQ(run.status, yes ? 0 : 1) << name;
      EXPECT_EQ(run.out, question(name)) << name;
      // The null device keeps nothing to compare, so the counter is the sign that a page was
      // really printed after "y".
      EXPECT_EQ(run.err, yes ? "\r    1" : "") << name;
      EXPECT_FALSE(std::filesystem::exists(dir.path(name))) << name;
    }
  }
}

// The argument after a bare -f stays an input: if it were taken as the output's name, no file
// would be left and the usage would come instead.
TEST_F(Entry, EmptyOutputNameMeansStandardOutputWithoutCounter) {
  captured_run run = run_pagino({"-f", dir.write("in", "x\n")});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, dos_text("\n\nx\n\f"));
  EXPECT_EQ(run.err, "");
}

// /dev/full opens like any existing file, hence the "y", but its writes fail for lack of space.
// The page is counted before the failure shows, so the message must start on a new line after the
// counter.
TEST_F(Entry, FailedWriteIsReported) {
  captured_run run = run_pagino({"-f/dev/full", dir.write("in", "x\n")}, "y");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "\r    1\npagino: error writing /dev/full\n");
}

// A file that opens but whose first read fails (the process's memory reads from address 0,
// which is never mapped) is reported and gets nothing written; the next file is printed.
TEST_F(Entry, UnreadableInputIsReported) {
  const char* unreadable = "/proc/self/mem";
  captured_run run = run_pagino({unreadable, dir.write("in", "x\n")});
  // The failure is remembered: the status stays 1 although the file after it prints normally.
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "pagino: error reading /proc/self/mem\n");
  EXPECT_EQ(run.out, dos_text("\n\nx\n\f"));
}

// A directory can't be opened, as on DOS: it is skipped like a missing file.
TEST_F(Entry, DirectoryInputIsSkippedInSilence) {
  std::string subdir = dir.path("subdir");
  ASSERT_EQ(mkdir(subdir.c_str(), 0700), 0);
  captured_run run = run_pagino({subdir, dir.write("in", "x\n")});
  // Unlike a failed read, an input that can't be opened does not change the status.
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, dos_text("\n\nx\n\f"));
}

// Each file makes one identical page, so the output must be 63 copies, and 70 - 63 = 7 are
// reported as ignored. The status is 1 even though all 63 were printed.
TEST_F(Entry, MoreFilesThanAreLookedAtPrintsSixtyThreeThenSaysSo) {
  std::vector<std::string> args;
  for (int i = 0; i < 70; ++i) args.push_back(dir.write("f" + std::to_string(i), "x\n"));
  captured_run run = run_pagino(args);
  EXPECT_EQ(run.status, 1);
  std::string expected;
  for (int i = 0; i < 63; ++i) expected += "\n\nx\n\f";
  EXPECT_EQ(run.out, dos_text(expected));
  EXPECT_EQ(run.err, "pagino: too many arguments: the last 7 were ignored\n");
}

// Names and arguments in the messages are outside texts: their control bytes are shown as
// escapes, never sent to the terminal (a name holding ESC ] 0 ; ... BEL would set the window's
// title). Each case names the stream that carries the message and the message as shown; the
// scratch directory holds "old\x1b" (a file), "mem\x1b" (a link to memory that can't be read),
// "full\x1b" (a link to the full device) and "in".
struct escape_case {
  const char* what;
  std::vector<std::string> args;
  const char* keys;
  // The question and "Can't open" go to standard output, and their cases wrap the text in
  // dos_text; the other messages go to standard error.
  bool on_stdout;
  // Searched for anywhere in the stream, so a case may give only the part that matters, as "value
  // too long" does.
  std::string shown;
  const char* printer = nullptr;  // PAGINO_LPT1, when set
};
void PrintTo(const escape_case& c, std::ostream* os) {
  *os << c.what;
}

class EntryEscapes : public Entry, public ::testing::WithParamInterface<escape_case> {
 protected:
  void SetUp() override {
    dir.write("old\x1b", "old");
    dir.write("in", "x\n");
    // The targets have plain names, so it is the links that bring the ESC into the read and write
    // errors.
    symlink("/proc/self/mem", dir.path("mem\x1b").c_str());
    symlink("/dev/full", dir.path("full\x1b").c_str());
  }
  // The environment would carry PAGINO_LPT1 into later tests. This override replaces the base's
  // TearDown, so it must call it for the device table to be cleared.
  void TearDown() override {
    unsetenv("PAGINO_LPT1");
    Entry::TearDown();
  }
};

// Looks for just the control bytes the cases use. Carriage returns, line ends and form feeds
// belong in normal output, so a test for every control would fail good runs.
bool holds_a_control(const std::string& text) {
  return text.find_first_of("\x01\x07\x1b") != std::string::npos;
}

TEST_P(EntryEscapes, ShowControlBytesAsEscapes) {
  const working_dir inside(dir.path());
  if (GetParam().printer != nullptr) setenv("PAGINO_LPT1", GetParam().printer, 1);
  const captured_run run = run_pagino(GetParam().args, GetParam().keys);
  const std::string& stream = GetParam().on_stdout ? run.out : run.err;
  EXPECT_NE(stream.find(GetParam().shown), std::string::npos) << stream;
  // Both streams are checked, whichever carries the message, so a raw byte can't slip out on the
  // other one.
  EXPECT_FALSE(holds_a_control(run.out)) << run.out;
  EXPECT_FALSE(holds_a_control(run.err)) << run.err;
}

// The length limit counts the bytes as typed: 63 letters and one ESC make 64, one too many, though
// the ESC is shown as four characters. In a literal a hex escape takes in every hex digit after
// it, so text that follows \x1b must begin with another character, as "]" does here, or stand in a
// literal of its own.
INSTANTIATE_TEST_SUITE_P(
    Table, EntryEscapes,
    ::testing::Values(
        escape_case{"can't open",
                    {"-fx/\x1b]0;PWNED\x07", "in"},
                    "",
                    true,
                    dos_text("Can't open x/\\x1b]0;PWNED\\x07\n")},
        escape_case{"the overwrite question",
                    {"-fold\x1b", "in"},
                    "n",
                    true,
                    dos_text("File 'old\\x1b' exists. Overwrite ? (y/n)\n")},
        escape_case{"also an input",
                    {"-fold\x1b", "old\x1b"},
                    "",
                    false,
                    "pagino: old\\x1b is also an input\n"},
        escape_case{"error reading", {"mem\x1b"}, "", false, "pagino: error reading mem\\x1b\n"},
        escape_case{"error writing",
                    {"-ffull\x1b", "in"},
                    "y",
                    false,
                    "\npagino: error writing full\\x1b\n"},
        escape_case{
            "unknown switch", {"-\x01", "in"}, "", false, "pagino: unknown switch: -\\x01\n"},
        escape_case{"value out of range",
                    {"-l99999\x1b", "in"},
                    "",
                    false,
                    "pagino: value out of range (-32768 to 32767): -l99999\\x1b\n"},
        escape_case{"value too long",
                    {"-f" + std::string(63, 'o') + "\x1b", "in"},
                    "",
                    false,
                    ": -f" + std::string(63, 'o') + "\\x1b\n"},
        escape_case{"a printer's reason",
                    {"-fprn", "in"},
                    "",
                    false,
                    "pagino: prn: /no/lp\\x1b]0;PWNED\\x07: No such file or directory\n",
                    "/no/lp\x1b]0;PWNED\x07"}),
    named_by_what());

}  // namespace
