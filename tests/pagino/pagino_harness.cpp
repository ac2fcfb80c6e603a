#include "tests/pagino/pagino_harness.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

#include "pagino/pagino.h"

namespace {

// Puts a file on one descriptor and gives the old one back when it goes.
class redirected_fd {
 public:
  redirected_fd(int fd, const std::string& path, int flags) : fd_(fd), saved_(dup(fd)) {
    int file = open(path.c_str(), flags, 0600);
    if (saved_ < 0 || file < 0 || dup2(file, fd) < 0) throw std::runtime_error("redirect failed");
    close(file);
  }
  ~redirected_fd() {
    dup2(saved_, fd_);
    close(saved_);
  }
  redirected_fd(const redirected_fd&) = delete;
  redirected_fd& operator=(const redirected_fd&) = delete;

 private:
  int fd_;
  int saved_;
};

}  // namespace

captured_run capture(const std::function<int()>& body, const std::string& keys) {
  temp_dir streams;
  std::string in = streams.write("stdin", keys);
  std::string out = streams.path("stdout");
  std::string err = streams.path("stderr");
  captured_run run;
  std::fflush(stdout);
  std::fflush(stderr);
  {
    redirected_fd keys_in(0, in, O_RDONLY);
    redirected_fd out_fd(1, out, O_WRONLY | O_CREAT | O_TRUNC);
    redirected_fd err_fd(2, err, O_WRONLY | O_CREAT | O_TRUNC);
    run.status = body();
    std::fflush(stderr);
  }
  run.out = read_bytes(out);
  run.err = read_bytes(err);
  return run;
}

captured_run run_pagino(const std::vector<std::string>& args, const std::string& keys) {
  std::vector<std::string> texts = {"pagino"};
  texts.insert(texts.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& text : texts) argv.push_back(text.data());
  argv.push_back(nullptr);
  pagino_reset_state();
  return capture([&] { return pagino_main(static_cast<int>(texts.size()), argv.data()); }, keys);
}

std::string dos_text(const std::string& text) {
  std::string result;
  for (char c : text) {
    if (c == '\n') result += '\r';
    result += c;
  }
  return result;
}

std::string test_name(const std::string& text) {
  std::string name;
  for (char c : text) {
    bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (keep) {
      name += c;
    } else if (!name.empty() && name.back() != '_') {
      name += '_';
    }
  }
  while (!name.empty() && name.back() == '_') name.pop_back();
  return name.empty() ? "case" : name;
}
