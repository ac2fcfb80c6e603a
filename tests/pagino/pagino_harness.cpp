/*
 * Each run resets the program's state before pagino_main is called inside capture; dos_text puts a
 * CR before every LF for expected output.
 */
#include "tests/pagino/pagino_harness.h"

#include "pagino/pagino.h"

captured_run run_pagino(const std::vector<std::string>& args, const std::string& keys) {
  arg_list command_line("pagino", args);
  pagino_reset_state();
  return capture([&] { return pagino_main(command_line.argc(), command_line.argv()); }, keys);
}

std::string dos_text(const std::string& text) {
  std::string result;
  for (char c : text) {
    if (c == '\n') result += '\r';
    result += c;
  }
  return result;
}
