// Running pagino's procedures in-process with the standard streams on files of the test's own:
// keys come from a file on descriptor 0, and descriptors 1 and 2 are read back afterwards.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

struct captured_run {
  int status = 0;
  std::string out;  // descriptor 1
  std::string err;  // descriptor 2
};

// Runs body with keys as standard input and the output streams captured; status is its result.
captured_run capture(const std::function<int()>& body, const std::string& keys = "");

// pagino_main on a fresh program state, with "pagino" as the program name.
captured_run run_pagino(const std::vector<std::string>& args, const std::string& keys = "");

// The text as DOS writes it: every line feed as CR LF.
std::string dos_text(const std::string& text);

// A test name from a description: letters and digits kept, every other run of characters one "_".
std::string test_name(const std::string& text);

// Names the cases of a parameterized suite by their `what`.
struct named_by_what {
  template <class Info>
  std::string operator()(const Info& info) const {
    return test_name(info.param.what);
  }
};
