// Running pagino's procedures in-process: the program on a fresh state with its streams caught,
// and the text that DOS writes.
#pragma once

#include <string>
#include <vector>

#include "tests/support/arg_list.h"
#include "tests/support/capture.h"
#include "tests/support/case_names.h"
#include "tests/support/temp_dir.h"

// pagino_main on a fresh program state, with "pagino" as the program name.
captured_run run_pagino(const std::vector<std::string>& args, const std::string& keys = "");

// The text as DOS writes it: every line feed as CR LF.
std::string dos_text(const std::string& text);
