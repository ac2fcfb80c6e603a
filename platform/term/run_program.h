// Running a program and reading what it writes.
#pragma once

#include <string>
#include <vector>

namespace tty {

// Runs a program (args[0], found on PATH) with this argument list, no shell, standard input and
// error on /dev/null, its standard output into *output; true when it ended with status 0 within
// timeout_ms. One that takes longer is killed.
bool run_program(const std::vector<std::string>& args, int timeout_ms, std::string* output);

}  // namespace tty
