#include "tests/support/capture.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

#include "tests/support/temp_dir.h"

namespace {

// Puts an open file on one descriptor and gives the old one back when it goes.
class redirected_fd {
 public:
  redirected_fd(int fd, int file) : fd_(fd), saved_(dup(fd)) {
    if (saved_ < 0 || file < 0 || dup2(file, fd) < 0) throw std::runtime_error("redirect failed");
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

// A descriptor that closes when it goes.
class open_file {
 public:
  open_file(const std::string& path, int flags) : fd_(open(path.c_str(), flags, 0600)) {}
  ~open_file() {
    if (fd_ >= 0) close(fd_);
  }
  open_file(const open_file&) = delete;
  open_file& operator=(const open_file&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

captured_run capture(const std::function<int()>& body, const std::string& keys,
                     capture_streams streams) {
  temp_dir files;
  const bool together = streams == capture_streams::together;
  const std::string out = files.path("stdout");
  const std::string err = together ? out : files.path("stderr");
  constexpr int writing = O_WRONLY | O_CREAT | O_TRUNC;
  open_file in_file(files.write("stdin", keys), O_RDONLY);
  open_file out_file(out, writing);
  open_file err_file(err, writing);
  captured_run run;
  std::fflush(stdout);
  std::fflush(stderr);
  {
    redirected_fd keys_in(0, in_file.fd());
    redirected_fd out_fd(1, out_file.fd());
    redirected_fd err_fd(2, together ? out_file.fd() : err_file.fd());
    run.status = body();
    run.err = read_bytes(err);
    if (!together) run.out = read_bytes(out);
    // Whatever the streams still hold goes to the files, not to the test's own console.
    std::fflush(stdout);
    std::fflush(stderr);
  }
  return run;
}
