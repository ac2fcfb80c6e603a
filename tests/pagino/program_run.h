// The built pagino run as a user runs it: its own process, its streams on files, its status.
#pragma once

#include <string>
#include <vector>

struct program_run {
  int status = -1;  // the exit status; 128 + the signal when a signal ended it
  std::string out;
  std::string err;
};

// Runs the executable with standard input from keys and the output streams on files; out_path
// replaces the standard output file when given (as /dev/full). The program gets only the
// environment given, as NAME=value texts.
program_run run_program(const std::vector<std::string>& args, const std::string& keys = "",
                        const std::string& out_path = "",
                        const std::vector<std::string>& environment = {});
// The same run with one of the standard descriptors (0, 1 or 2) closed, as `<&-` leaves it; its
// text is then empty.
program_run run_program_closed(int closed_fd, const std::vector<std::string>& args,
                               const std::string& keys = "");
// The same run with its keys read from keys_path and its error stream written to err_path (FIFOs
// of the test, which answers the pause as it sees the question); run.err is then empty.
program_run run_program_on_console(const std::string& keys_path, const std::string& err_path,
                                   const std::vector<std::string>& args,
                                   const std::vector<std::string>& environment);
