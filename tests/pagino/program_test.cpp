// The built program on real files: what a user at a shell gets, exit statuses included.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/pagino/pagino_harness.h"

namespace {

struct program_run {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the executable with standard input from keys and the output streams on files; out_path
// replaces the standard output file when given (as /dev/full).
program_run run_program(const std::vector<std::string>& args, const std::string& keys = "",
                        const std::string& out_path = "") {
  temp_dir streams;
  std::string in = streams.write("in", keys);
  std::string out = out_path.empty() ? streams.path("out") : out_path;
  std::string err = streams.path("err");

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  arg_list command_line(PAGINO_EXE, args);
  char* no_environment[] = {nullptr};

  program_run run;
  pid_t pid = 0;
  if (posix_spawn(&pid, PAGINO_EXE, &actions, nullptr, command_line.argv(), no_environment) == 0) {
    int wait_status = 0;
    waitpid(pid, &wait_status, 0);
    if (WIFEXITED(wait_status)) run.status = WEXITSTATUS(wait_status);
  }
  posix_spawn_file_actions_destroy(&actions);
  if (out_path.empty()) run.out = read_bytes(out);
  run.err = read_bytes(err);
  return run;
}

std::string numbered(int count) {
  std::string text;
  for (int n = 0; n < count; ++n) text += "row " + std::to_string(n) + "\r\n";
  return text;
}

TEST(Program, PrintsDosTextFilesPageByPage) {
  temp_dir dir;
  program_run run = run_program({dir.write("a.txt", numbered(61)), dir.write("b.txt", "")});
  EXPECT_EQ(run.status, 0);
  std::string first(numbered(60));
  EXPECT_EQ(run.out, "\r\n\r\n" + first + "\f\r\n\r\nrow 60\r\n\f");
  EXPECT_EQ(run.err, "");
}

TEST(Program, HelpListsTheRealAddress) {
  program_run run = run_program({"-h"});
  EXPECT_EQ(run.status, 0);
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
  program_run run = run_program({"-m2", "-f" + out, dir.write("in", "x\n")}, "y");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "File '" + out + "' exists. Overwrite ? (y/n)\r\n");
  EXPECT_EQ(read_bytes(out), "\r\n\r\n  x\r\n\f");
  EXPECT_EQ(run_program({"-f" + out, dir.path("in")}, "n").status, 1);
}

TEST(Program, FullStandardOutputIsAFailure) {
  temp_dir dir;
  program_run run = run_program({dir.write("in", "x\n")}, "", "/dev/full");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "pagino: error writing standard output\n");
}

}  // namespace
