// Programs run with a fixed argument list: their output, their status, the deadline.
#include "platform/term/run_program.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// For a case that should fail, output is not compared: what a failed program leaves in the string
// is not part of this table.
struct run_case {
  const char* what;
  std::vector<std::string> args;
  bool ran;
  std::string output;
};

class RunProgram : public ::testing::TestWithParam<run_case> {};

TEST_P(RunProgram, GivesTheOutputOfAProgramThatWorked) {
  std::string output;
  EXPECT_EQ(tty::run_program(GetParam().args, 5000, &output), GetParam().ran) << GetParam().what;
  if (GetParam().ran) {
    EXPECT_EQ(output, GetParam().output) << GetParam().what;
  }
}

// "$HOME" coming back unchanged shows that no shell reads the arguments. cat ends only when its
// input does, so with an open input it would run into the 5000 ms deadline. Cases are named by
// index because test names cannot hold the spaces and commas of the descriptions.
INSTANTIATE_TEST_SUITE_P(
    Table, RunProgram,
    ::testing::Values(run_case{"found on PATH, arguments as given",
                               {"printf", "%s|%s", "a b", "$HOME"},
                               true,
                               "a b|$HOME"},
                      run_case{"standard input is empty", {"cat"}, true, ""},
                      run_case{"standard error is not the output",
                               {"sh", "-c", "echo out; echo err >&2"},
                               true,
                               "out\n"},
                      run_case{"a failing status", {"sh", "-c", "echo partial; exit 3"}, false, ""},
                      run_case{"no such program", {"no-such-program-of-the-tests"}, false, ""},
                      run_case{"no program at all", {}, false, ""}),
    [](const auto& info) { return "case_" + std::to_string(info.index); });

TEST(RunProgramDeadline, AProgramPastItsDeadlineIsStopped) {
  std::string output;
  // exec puts sleep in the shell's own process, so stopping that one process is enough. What was
  // printed before the 200 ms ran out is still handed over, although the result is false.
  EXPECT_FALSE(tty::run_program({"sh", "-c", "echo early; exec sleep 30"}, 200, &output));
  EXPECT_EQ(output, "early\n");
}

}  // namespace
