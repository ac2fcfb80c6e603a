// Runs the checker in-process in a directory of its own, on a fresh program state, with its
// standard output and standard error caught byte for byte.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos/dos_console.h"
#include "sentra/progress.h"
#include "sentra/sentra.h"
#include "tests/sentra/reference_crc.h"
#include "tests/support/arg_list.h"
#include "tests/support/capture.h"
#include "tests/support/temp_dir.h"

using sentra_run = captured_run;

// The program's own reset, and the heap of the read buffer and the clock of the percentage put
// back where a test set its own.
inline void reset_sentra() {
  sentra_reset_state();
  read_buffer_source = std::malloc;
  progress_clock = dos_console_ms;
}

// The run with standard output and standard error led to two files, or to one file (then the
// text is in err) to see how the two streams meet on a console.
inline sentra_run run_sentra(const std::vector<std::string>& args, const expected_entry* table,
                             bool one_stream = false) {
  arg_list command_line("sentra", args);
  const sentra_run run = capture(
      [&] {
        // The standard error starts out holding its text back: what the run writes must stand
        // in the files when it returns, before anyone flushes, as it would stand on a console
        // while the run goes on.
        std::setvbuf(stderr, nullptr, _IOFBF, BUFSIZ);
        return sentra_main(command_line.argc(), command_line.argv(), table);
      },
      "", one_stream ? capture_streams::together : capture_streams::separate);
  std::setvbuf(stderr, nullptr, _IONBF, 0);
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
  SentraDir() { reset_sentra(); }
  ~SentraDir() override { reset_sentra(); }
  temp_dir dir_;
  working_dir inside_{dir_.path()};
};
