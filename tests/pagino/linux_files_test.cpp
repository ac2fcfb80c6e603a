// What Linux puts under a name that DOS never had: a directory as an input, an output that fails
// for good, a FIFO as the output. Every run is bounded: a wait for good fails the test loudly.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/pagino/pagino_harness.h"
#include "tests/support/hang_guard.h"

namespace {

const std::string DIRECTORY = "DIR";  // stands for the directory in a case's inputs

struct directory_case {
  const char* what;
  std::vector<std::string> switches;
  std::vector<std::string> inputs;
};

void PrintTo(const directory_case& c, std::ostream* os) {
  *os << c.what;
}

class DirectoryInput : public ::testing::TestWithParam<directory_case> {
 protected:
  temp_dir dir;

  std::vector<std::string> command_line(bool with_directory) {
    std::vector<std::string> args = GetParam().switches;
    for (const std::string& input : GetParam().inputs) {
      if (input != DIRECTORY) {
        args.push_back(dir.path(input));
      } else if (with_directory) {
        args.push_back(dir.path());
      }
    }
    return args;
  }
};

// The directory is reported and leaves no trace: the output, the questions and the pages of the
// other files are those of the same run without it.
TEST_P(DirectoryInput, IsReportedAndPrintsNothingAtAll) {
  dir.write("a.txt", "one\n");
  dir.write("b.txt", "two\nthree\n");
  const std::string keys = "cccccccc";
  const captured_run without = run_pagino(command_line(false), keys);
  const captured_run with = run_pagino(command_line(true), keys);
  EXPECT_EQ(without.status, 0);
  EXPECT_EQ(with.status, 1);
  EXPECT_EQ(with.out, without.out);
  const std::string message = "pagino: error reading " + dir.path() + "\n";
  std::string err = with.err;
  const size_t at = err.find(message);
  ASSERT_NE(at, std::string::npos) << err;
  err.erase(at, message.size());
  EXPECT_EQ(err, without.err);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DirectoryInput,
    ::testing::Values(
        directory_case{"first", {}, {DIRECTORY, "a.txt", "b.txt"}},
        directory_case{"middle", {}, {"a.txt", DIRECTORY, "b.txt"}},
        directory_case{"last", {}, {"a.txt", "b.txt", DIRECTORY}},
        directory_case{"first with -p", {"-p"}, {DIRECTORY, "a.txt", "b.txt"}},
        directory_case{"middle with -p", {"-p"}, {"a.txt", DIRECTORY, "b.txt"}},
        directory_case{"last with -p", {"-p"}, {"a.txt", "b.txt", DIRECTORY}},
        // Without margins last_char alone decides the closing form feeds.
        directory_case{"first with -t1", {"-t1"}, {DIRECTORY, "a.txt", "b.txt"}},
        directory_case{"middle with -t1", {"-t1"}, {"a.txt", DIRECTORY, "b.txt"}},
        directory_case{"last with -t1", {"-t1"}, {"a.txt", "b.txt", DIRECTORY}},
        directory_case{"first with -p -t1 -a", {"-p", "-t1", "-a"}, {DIRECTORY, "a.txt", "b.txt"}}),
    named_by_what());

// A writer that feeds a FIFO for as long as it is read, and counts what was taken from it.
class fifo_feeder {
 public:
  fifo_feeder(const std::string& path, size_t limit) : path_(path), limit_(limit) {
    thread_ = std::thread([this] { feed(); });
  }
  ~fifo_feeder() { finish(); }
  // Stops the feeding and waits for the writer: once the reader has closed the FIFO its last
  // write fails at once, so the count returned is final.
  size_t finish() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    return written_;
  }

 private:
  void feed() {
    int fd = -1;
    // A non-blocking open fails until a reader is there: the feeder never waits for good.
    while (fd < 0 && !stop_) {
      fd = open(path_.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (fd < 0) return;
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    const std::string chunk = std::string(63, 'x') + "\n";
    std::string block;
    while (block.size() < 4096) block += chunk;
    while (!stop_ && written_ < limit_) {
      const ssize_t put = write(fd, block.data(), block.size());
      if (put <= 0) break;  // the reader is gone (EPIPE: SIGPIPE is ignored meanwhile)
      written_ += static_cast<size_t>(put);
    }
    close(fd);
  }

  std::string path_;
  size_t limit_;
  std::atomic<bool> stop_{false};
  std::atomic<size_t> written_{0};
  std::thread thread_;
};

class FullOutput : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = signal(SIGPIPE, SIG_IGN); }
  void TearDown() override { signal(SIGPIPE, previous_); }
  temp_dir dir;

 private:
  void (*previous_)(int) = SIG_DFL;
};

void expect_one_write_error(const captured_run& run) {
  EXPECT_EQ(run.status, 1);
  const std::string message = "\npagino: error writing /dev/full\n";
  ASSERT_GE(run.err.size(), message.size()) << run.err;
  EXPECT_EQ(run.err.substr(run.err.size() - message.size()), message)
      << "the message ends the run on a line of its own";
  EXPECT_EQ(run.err.find("error writing"), run.err.rfind("error writing")) << "said once";
}

// The first failed flush ends the print: what is read past it is at most the input's buffer and
// what the pipe held, not the 50 MB that were there to read.
TEST_F(FullOutput, StopsReadingAtTheFirstFailedWrite) {
  const std::string fifo = dir.path("input");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const size_t offered = 50u << 20;
  size_t written = 0;
  captured_run run;
  {
    const hang_guard bound;
    fifo_feeder feeder(fifo, offered);
    run = run_pagino({"-f/dev/full", fifo}, "y");
    written = feeder.finish();
  }
  expect_one_write_error(run);
  const size_t output_buffer = 64u << 10;  // the failure comes when it first goes out
  const size_t input_buffer = 64u << 10;
  const size_t pipe_and_chunk = (64u << 10) + 4096;
  EXPECT_LE(written, output_buffer + input_buffer + pipe_and_chunk) << "of " << offered;
}

// An input that never ends ends the run all the same once the output has failed.
TEST_F(FullOutput, EndsEvenOverAnEndlessInput) {
  const hang_guard bound;
  expect_one_write_error(run_pagino({"-f/dev/full", "/dev/zero"}, "y"));
}

struct fifo_target_case {
  const char* what;
  std::string keys;
  int status;
  std::string printed;  // what the reader of the FIFO gets
};

void PrintTo(const fifo_target_case& c, std::ostream* os) {
  *os << c.what;
}

class FifoTarget : public ::testing::TestWithParam<fifo_target_case> {
 protected:
  temp_dir dir;
};

// The probe for an existing output must not wait for a writer: the FIFO is asked about like any
// existing name, and on "y" the pages go to its reader.
TEST_P(FifoTarget, IsAskedAboutWithoutWaiting) {
  const std::string fifo = dir.path("printer");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  captured_run run;
  {
    const hang_guard bound;
    run = run_pagino({"-f" + fifo, dir.write("in", "x\n")}, GetParam().keys);
  }
  std::string printed;
  char chunk[4096];
  for (ssize_t n; (n = read(reader, chunk, sizeof chunk)) > 0;) {
    printed.append(chunk, static_cast<size_t>(n));
  }
  close(reader);
  EXPECT_EQ(run.status, GetParam().status);
  EXPECT_EQ(run.out, dos_text("File '" + fifo + "' exists. Overwrite ? (y/n)\n"));
  EXPECT_EQ(printed, GetParam().printed);
}

INSTANTIATE_TEST_SUITE_P(Table, FifoTarget,
                         ::testing::Values(fifo_target_case{"yes", "y", 0, dos_text("\n\nx\n\f")},
                                           fifo_target_case{"no", "n", 1, ""}),
                         named_by_what());

}  // namespace
