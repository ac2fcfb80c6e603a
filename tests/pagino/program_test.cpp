// The built program on real files: what a user at a shell gets, exit statuses included.
#include <gtest/gtest.h>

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

}  // namespace
