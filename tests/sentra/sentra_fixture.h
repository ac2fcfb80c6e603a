// Runs the checker in-process in a directory of its own, with its standard output and standard
// error caught byte for byte.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "sentra/sentra.h"
#include "tests/sentra/reference_crc.h"
#include "tests/support/temp_dir.h"

struct sentra_run {
  int status;
  std::string err;
  std::string out;
};

inline std::string read_descriptor(int fd) {
  std::string text;
  char chunk[4096];
  lseek(fd, 0, SEEK_SET);
  ssize_t n = 0;
  while ((n = read(fd, chunk, sizeof chunk)) > 0) text.append(chunk, static_cast<size_t>(n));
  return text;
}

// The run with standard output and standard error led to two files, or to one file (then the
// text is in err) to see how the two streams meet on a console.
inline sentra_run run_sentra(const std::vector<std::string>& args, const expected_entry* table,
                             bool one_stream = false) {
  std::fflush(stdout);
  std::fflush(stderr);
  char out_name[] = "/tmp/sentra-out-XXXXXX";
  char err_name[] = "/tmp/sentra-err-XXXXXX";
  const int out_fd = mkstemp(out_name);
  const int err_fd = one_stream ? out_fd : mkstemp(err_name);
  const int saved_out = dup(1);
  const int saved_err = dup(2);
  dup2(out_fd, 1);
  dup2(err_fd, 2);

  std::vector<std::string> words = {"sentra"};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  // Both streams start out holding their text back: what the run writes must stand in the files
  // when it returns, before anyone flushes, as it would stand on a console while the run goes on.
  std::setvbuf(stderr, nullptr, _IOFBF, BUFSIZ);
  const int status = sentra_main(static_cast<int>(words.size()), argv.data(), table);
  const std::string err_text = read_descriptor(err_fd);
  const std::string out_text = one_stream ? "" : read_descriptor(out_fd);

  std::fflush(stdout);
  std::fflush(stderr);
  std::setvbuf(stderr, nullptr, _IONBF, 0);
  dup2(saved_out, 1);
  dup2(saved_err, 2);
  close(saved_out);
  close(saved_err);
  sentra_run run = {status, err_text, out_text};
  close(out_fd);
  unlink(out_name);
  if (!one_stream) {
    close(err_fd);
    unlink(err_name);
  }
  return run;
}

// An entry that hides the value in words of no particular meaning.
inline expected_entry entry_for(uint32_t value) {
  const uint16_t w0 = 0x5A3C;
  const uint16_t w1 = 0xC3A5;
  return {w0, w1, static_cast<uint16_t>(w1 ^ (value & 0xFFFF)),
          static_cast<uint16_t>(w0 ^ (value >> 16))};
}

inline void write_file(const std::string& name, const std::vector<uint8_t>& data) {
  std::FILE* f = std::fopen(name.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  if (!data.empty()) {
    ASSERT_EQ(std::fwrite(data.data(), 1, data.size(), f), data.size());
  }
  ASSERT_EQ(std::fclose(f), 0);
}

// A fresh directory that the test runs in; the previous one comes back afterwards.
class SentraDir : public ::testing::Test {
 protected:
  temp_dir dir_;
  working_dir inside_{dir_.path()};
};
