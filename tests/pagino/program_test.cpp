// The built program on real files: what a user at a shell gets, exit statuses included.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "tests/pagino/pagino_harness.h"
#include "tests/pagino/program_run.h"

namespace {

// Rows count from 0 and end in CR LF, so numbered(61) ends with "row 60".
std::string numbered(int count) {
  std::string text;
  for (int n = 0; n < count; ++n) text += "row " + std::to_string(n) + "\r\n";
  return text;
}

TEST(Program, PrintsDosTextFilesPageByPage) {
  temp_dir dir;
  // Sixty rows fill the first page and row 60 opens a second; the empty second file adds nothing
  // after that closing form feed.
  program_run run = run_program({dir.write("a.txt", numbered(61)), dir.write("b.txt", "")});
  EXPECT_EQ(run.status, 0);
  std::string first(numbered(60));
  EXPECT_EQ(run.out, "\r\n\r\n" + first + "\f\r\n\r\nrow 60\r\n\f");
  EXPECT_EQ(run.err, "");
}

TEST(Program, HelpListsTheRealAddress) {
  program_run run = run_program({"-h"});
  EXPECT_EQ(run.status, 0);
  // The address may differ between builds and runs, so only its form is checked: at least eight
  // uppercase hex digits.
  EXPECT_TRUE(std::regex_search(
      run.err, std::regex("^usage: [^ ]*pagino \\[-h\\?ltmfsepa\\] input filename\\.\\.\\.\n"
                          "\t-h\\|\\? usage banner, default func at 0x[0-9A-F]{8,}\n")))
      << run.err;
}

TEST(Program, UnusableCommandLineEndsWithStatusOne) {
  EXPECT_EQ(run_program({}).status, 1);
  EXPECT_EQ(run_program({"-z", "file"}).status, 1);
}

TEST(Program, FileOutputAfterTheQuestion) {
  temp_dir dir;
  std::string out = dir.write("out.prn", "old");
  // The output file already exists, so the question is asked and the "y" on standard input answers
  // it.
  program_run run = run_program({"-m2", "-f" + out, dir.write("in", "x\n")}, "y");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "File '" + out + "' exists. Overwrite ? (y/n)\r\n");
  EXPECT_EQ(read_bytes(out), "\r\n\r\n  x\r\n\f");
  // The first run left the output file in place, so the question comes again and "n" ends with
  // status 1.
  EXPECT_EQ(run_program({"-f" + out, dir.path("in")}, "n").status, 1);
}

TEST(Program, FullStandardOutputIsAFailure) {
  temp_dir dir;
  // /dev/full opens normally but fails writes for lack of space, so the error arises in writing,
  // not in opening.
  program_run run = run_program({dir.write("in", "x\n")}, "", "/dev/full");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "pagino: error writing standard output\n");
}

// A standard stream closed as `<&-` leaves it: the files pagino opens must not take its place,
// or the pause would read the input's bytes as keys, or the counter would be written into the
// pages. Each case is compared with the same run with every stream open and no keys; "OUT" in
// the switches stands for an output file of the run's own.
struct closed_stream_case {
  const char* what;
  int fd;
  std::vector<std::string> switches;
};
void PrintTo(const closed_stream_case& c, std::ostream* os) {
  *os << c.what;
}

class ClosedStream : public ::testing::TestWithParam<closed_stream_case> {
 protected:
  // The switches with "OUT" as the named output, and the path of that output.
  std::vector<std::string> switches(const std::string& output) const {
    std::vector<std::string> result;
    for (const std::string& s : GetParam().switches)
      result.push_back(s == "OUT" ? "-f" + output : s);
    return result;
  }
  bool to_file() const {
    const std::vector<std::string>& s = GetParam().switches;
    return std::find(s.begin(), s.end(), "OUT") != s.end();
  }
  temp_dir dir;
};

TEST_P(ClosedStream, TakesNoPlaceOfAFile) {
  const std::string text = numbered(3000);
  const std::string input = dir.write("mid.txt", text);
  std::vector<std::string> open_args = switches(dir.path("open.prn"));
  open_args.push_back(input);
  std::vector<std::string> closed_args = switches(dir.path("closed.prn"));
  closed_args.push_back(input);
  const program_run all_open = run_program(open_args);
  const program_run closed = run_program_closed(GetParam().fd, closed_args);
  ASSERT_EQ(all_open.status, 0);
  EXPECT_EQ(read_bytes(input), text) << "the input is left whole";
  if (GetParam().fd == 1 && !to_file()) {  // the pages have nowhere to go, and the run says so
    EXPECT_EQ(closed.status, 1);
    EXPECT_EQ(closed.err, "pagino: error writing standard output\n");
    return;
  }
  EXPECT_EQ(closed.status, 0);
  if (to_file()) {
    const std::string pages = dir.read("closed.prn");
    EXPECT_TRUE(pages == dir.read("open.prn")) << pages.size() << " bytes";
  } else {
    EXPECT_TRUE(closed.out == all_open.out) << closed.out.size() << " bytes";
  }
  if (GetParam().fd != 2) {
    EXPECT_EQ(closed.err, all_open.err);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ClosedStream,
    ::testing::Values(closed_stream_case{"input closed: the pause has no keys", 0, {"-p", "-l10"}},
                      closed_stream_case{"input closed, output named", 0, {"-p", "-l10", "OUT"}},
                      closed_stream_case{
                          "error stream closed: the counter goes nowhere", 2, {"OUT"}},
                      closed_stream_case{"error stream closed, pause on", 2, {"-p", "-l10", "OUT"}},
                      closed_stream_case{"output closed, pages to it", 1, {"-l10"}},
                      closed_stream_case{"output closed, pages to a file", 1, {"OUT"}}),
    named_by_what());

}  // namespace
