// The built pagino run as a user runs it: its own process, its streams on files, its status.
#pragma once

#include <string>
#include <vector>

struct program_run {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the executable with standard input from keys and the output streams on files; out_path
// replaces the standard output file when given (as /dev/full). The program gets only the
// environment given, as NAME=value texts.
program_run run_program(const std::vector<std::string>& args, const std::string& keys = "",
                        const std::string& out_path = "",
                        const std::vector<std::string>& environment = {});
