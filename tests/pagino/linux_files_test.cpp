// What Linux puts under a name that DOS never had: a directory as an input, an output that fails
// for good, a FIFO as the output. Every run is bounded: a wait for good fails the test loudly.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "pagino/pagino.h"
#include "platform/dos/dos_file.h"
#include "tests/pagino/pagino_harness.h"
#include "tests/pagino/program_run.h"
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

// A directory can't be opened, as on DOS: it is skipped in silence like a missing file. The
// output, the questions and the pages of the other files are those of the same run without it,
// and so is the status.
TEST_P(DirectoryInput, IsSkippedInSilence) {
  dir.write("a.txt", "one\n");
  dir.write("b.txt", "two\nthree\n");
  const std::string keys = "cccccccc";
  const captured_run without = run_pagino(command_line(false), keys);
  const captured_run with = run_pagino(command_line(true), keys);
  EXPECT_EQ(without.status, 0);
  EXPECT_EQ(with.status, 0);
  EXPECT_EQ(with.out, without.out);
  EXPECT_EQ(with.err, without.err);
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

// A writer that feeds a FIFO until its limit, and counts what went in. It is there before the
// FIFO's reader comes, as a program's is behind `cmd > fifo`: an end held open for reading lets
// its open succeed at once and keeps its first writes from failing while no reader is there.
class fifo_feeder {
 public:
  fifo_feeder(const std::string& path, size_t limit) : limit_(limit) {
    holder_ = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    fd_ = open(path.c_str(), O_WRONLY | O_NONBLOCK);
    thread_ = std::thread([this] { feed(); });
  }
  ~fifo_feeder() { finish(); }
  // Stops the feeding and waits for the writer, so that the count returned is final.
  size_t finish() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (holder_ >= 0) close(holder_);
    holder_ = -1;
    return written_;
  }
  // The bytes it feeds, as far as a count of them.
  static std::string bytes(size_t count) {
    const std::string chunk = std::string(63, 'x') + "\n";
    std::string text;
    while (text.size() < count) text += chunk;
    return text.substr(0, count);
  }

 private:
  // Writes without blocking, so that a stop is seen within a poll's millisecond also while the
  // FIFO is full; the writer end closes at the limit, which is the reader's end of the file.
  void feed() {
    if (fd_ < 0) return;
    const std::string block = bytes(4096);
    while (!stop_ && written_ < limit_) {
      const size_t want = std::min(block.size(), limit_ - written_);
      const ssize_t put = write(fd_, block.data(), want);
      if (put > 0) {
        written_ += static_cast<size_t>(put);
      } else if (put < 0 && errno == EAGAIN) {
        pollfd room = {fd_, POLLOUT, 0};
        poll(&room, 1, 1);
      } else {
        break;  // the reader is gone (EPIPE: SIGPIPE is ignored meanwhile)
      }
    }
    close(fd_);
  }

  size_t limit_;
  int holder_ = -1;
  int fd_ = -1;
  std::atomic<bool> stop_{false};
  std::atomic<size_t> written_{0};
  std::thread thread_;
};

// A write to a pipe whose reader is gone fails with EPIPE instead of ending the test program.
class SigpipeIgnored : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = signal(SIGPIPE, SIG_IGN); }
  void TearDown() override { signal(SIGPIPE, previous_); }
  temp_dir dir;

 private:
  void (*previous_)(int) = SIG_DFL;
};

class FullOutput : public SigpipeIgnored {};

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

// An -f output that is one of the inputs would be emptied before it is read: the run is refused
// before anything is asked or opened for writing, whatever name leads to the input. Each case
// names the output and the inputs (files of the scratch directory); doc.txt is the input at
// stake, "link" a symbolic and "hard" a hard link to it.
struct own_input_case {
  const char* what;
  std::string output;
  std::vector<std::string> inputs;
};

void PrintTo(const own_input_case& c, std::ostream* os) {
  *os << c.what;
}

class OwnInput : public ::testing::TestWithParam<own_input_case> {
 protected:
  void TearDown() override { dos_set_device_table(nullptr, 0); }
  temp_dir dir;
};

TEST_P(OwnInput, IsRefusedAndLeftWhole) {
  const std::string doc = dir.write("doc.txt", "the only copy\n");
  const std::string other = dir.write("other.txt", "other\n");
  ASSERT_EQ(symlink("doc.txt", dir.path("link").c_str()), 0);
  ASSERT_EQ(link(doc.c_str(), dir.path("hard").c_str()), 0);
  ASSERT_EQ(mkdir(dir.path("sub").c_str(), 0700), 0);
  const dos_device printer[] = {{"prn", doc.c_str()}};
  dos_set_device_table(printer, 1);
  const working_dir inside(dir.path());
  std::vector<std::string> args = {"-f" + GetParam().output};
  args.insert(args.end(), GetParam().inputs.begin(), GetParam().inputs.end());
  const captured_run run = run_pagino(args, "y");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "") << "no question";
  EXPECT_EQ(run.err, "pagino: " + GetParam().output + " is also an input\n") << "no usage";
  EXPECT_EQ(read_bytes(doc), "the only copy\n");
  EXPECT_EQ(read_bytes(other), "other\n");
}

INSTANTIATE_TEST_SUITE_P(
    Table, OwnInput,
    ::testing::Values(own_input_case{"the same name", "doc.txt", {"doc.txt"}},
                      own_input_case{"after other inputs", "doc.txt", {"other.txt", "doc.txt"}},
                      own_input_case{"through a symbolic link", "link", {"doc.txt"}},
                      own_input_case{"the input a symbolic link", "doc.txt", {"link"}},
                      own_input_case{"through a hard link", "hard", {"other.txt", "doc.txt"}},
                      own_input_case{"another path to it", "sub/../doc.txt", {"./doc.txt"}},
                      own_input_case{"a device that is the input", "PRN:", {"doc.txt"}},
                      own_input_case{"the input named as the device", "doc.txt", {"prn"}}),
    named_by_what());

// The standard output is one of the inputs (`pagino doc.txt >> doc.txt`): the pages would be
// read back as they are written, and the file would grow until the disk is full. A regular file
// is refused as the -f output is; a device (the null device as both) is no such file.
struct stdout_input_case {
  const char* what;
  std::string output;  // where the standard output goes, a file of the scratch directory
  int flags;           // how the shell opened it
  std::vector<std::string> inputs;
  bool refused;
};

void PrintTo(const stdout_input_case& c, std::ostream* os) {
  *os << c.what;
}

class StdoutInput : public ::testing::TestWithParam<stdout_input_case> {
 protected:
  temp_dir dir;
};

// pagino_main with its standard output on the named file as the shell opens it.
captured_run run_with_stdout_on(const std::string& output, int flags,
                                const std::vector<std::string>& args) {
  const int fd = open(output.c_str(), flags | O_WRONLY | O_CREAT, 0600);
  arg_list command_line("pagino", args);
  captured_run run = capture([&] {
    const int saved = dup(STDOUT_FILENO);
    dup2(fd, STDOUT_FILENO);
    pagino_reset_state();
    const int status = pagino_main(command_line.argc(), command_line.argv());
    dup2(saved, STDOUT_FILENO);
    close(saved);
    return status;
  });
  close(fd);
  return run;
}

TEST_P(StdoutInput, IsRefusedWhenItIsTheFile) {
  const std::string doc = dir.write("doc.txt", "the only copy\n");
  dir.write("other.txt", "other\n");
  ASSERT_EQ(symlink("doc.txt", dir.path("link").c_str()), 0);
  const working_dir inside(dir.path());
  const std::string output = GetParam().output;
  const std::string before = read_bytes(output);
  const hang_guard bound;
  const captured_run run = run_with_stdout_on(output, GetParam().flags, GetParam().inputs);
  if (GetParam().refused) {
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "pagino: standard output is also an input\n");
    EXPECT_EQ(read_bytes(output), (GetParam().flags & O_TRUNC) != 0 ? "" : before);
  } else {
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
  }
  const bool emptied_by_the_shell = (GetParam().flags & O_TRUNC) != 0 && output == "doc.txt";
  EXPECT_EQ(read_bytes(doc), emptied_by_the_shell ? "" : "the only copy\n");
}

INSTANTIATE_TEST_SUITE_P(
    Table, StdoutInput,
    ::testing::Values(
        stdout_input_case{"appended to the input", "doc.txt", O_APPEND, {"doc.txt"}, true},
        stdout_input_case{
            "written over the input", "doc.txt", O_TRUNC, {"other.txt", "doc.txt"}, true},
        stdout_input_case{"appended to the input's link", "link", O_APPEND, {"doc.txt"}, true},
        stdout_input_case{"the input named by a link", "doc.txt", O_APPEND, {"link"}, true},
        stdout_input_case{"another file", "out.txt", O_TRUNC, {"doc.txt"}, false},
        stdout_input_case{"the null device as both", "/dev/null", O_APPEND, {"/dev/null"}, false}),
    named_by_what());

// A file with the same bytes is another file: it is asked about and printed over.
TEST(OwnInputTwin, IsAnotherFile) {
  temp_dir dir;
  const std::string doc = dir.write("doc.txt", "x\n");
  const std::string twin = dir.write("twin.txt", "x\n");
  const captured_run run = run_pagino({"-f" + twin, doc}, "y");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(read_bytes(twin), dos_text("\n\nx\n\f"));
  EXPECT_EQ(read_bytes(doc), "x\n");
}

// A reader on a FIFO named by -f, opened before pagino comes: it takes what it wants and quits.
class fifo_reader {
 public:
  fifo_reader(const std::string& path, size_t wanted) : wanted_(wanted) {
    fd_ = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ >= 0) fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    thread_ = std::thread([this] { take(); });
  }
  ~fifo_reader() { finish(); }
  bool opened() const { return fd_ >= 0; }
  // What it took, once it has quit: at its limit or at the end of the file.
  const std::string& finish() {
    if (thread_.joinable()) thread_.join();
    return taken_;
  }

 private:
  // Before the writer's open a read gives 0 at once: it is told apart from the end by the
  // writer's having been there (POLLHUP comes only after a writer has opened and closed).
  void take() {
    if (fd_ < 0) return;
    char chunk[4096];
    while (taken_.size() < wanted_) {
      pollfd ready = {fd_, POLLIN, 0};
      if (poll(&ready, 1, -1) < 0) break;
      const ssize_t n = read(fd_, chunk, std::min(sizeof chunk, wanted_ - taken_.size()));
      if (n <= 0) break;
      taken_.append(chunk, static_cast<size_t>(n));
    }
    close(fd_);
  }

  size_t wanted_;
  int fd_ = -1;
  std::string taken_;
  std::thread thread_;
};

class FifoOutput : public SigpipeIgnored {};

const std::string& long_text() {
  static const std::string text = fifo_feeder::bytes(1u << 20);
  return text;
}

// pagino writes the FIFO only: its reader gets every page, however many the pipe can't hold.
TEST_F(FifoOutput, ItsReaderGetsEveryPage) {
  const std::string input = dir.write("long.txt", long_text());
  const captured_run to_file = run_pagino({"-f" + dir.path("pages"), input});
  const std::string fifo = dir.path("printer");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const hang_guard bound;
  fifo_reader reader(fifo, SIZE_MAX);
  ASSERT_TRUE(reader.opened());
  const captured_run run = run_pagino({"-f" + fifo, input}, "y");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(reader.finish(), dir.read("pages"));
  EXPECT_EQ(to_file.status, 0);
}

// A reader that quits is seen at the next write: the run ends with the write error instead of
// waiting for good on a pipe that nobody empties, or ending by the broken-pipe signal without a
// word. In-process (the test ignores the signal) and as the built program, which a shell starts
// with the signal's default action.
void expect_a_quitting_reader_to_end_the_run(
    const std::function<program_run(const std::vector<std::string>&)>& run_pagino_on) {
  temp_dir dir;
  const std::string input = dir.write("long.txt", long_text());
  const std::string fifo = dir.path("printer");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const hang_guard bound;
  fifo_reader reader(fifo, 4096);
  ASSERT_TRUE(reader.opened());
  const program_run run = run_pagino_on({"-f" + fifo, input});
  EXPECT_EQ(reader.finish().size(), 4096u);
  EXPECT_EQ(run.status, 1);
  const std::string message = "pagino: error writing " + fifo + "\n";
  ASSERT_GE(run.err.size(), message.size()) << run.err;
  EXPECT_EQ(run.err.substr(run.err.size() - message.size()), message);
}

TEST_F(FifoOutput, AReaderThatQuitsEndsTheRun) {
  expect_a_quitting_reader_to_end_the_run([](const std::vector<std::string>& args) {
    const captured_run run = run_pagino(args, "y");
    return program_run{run.status, run.out, run.err};
  });
}

TEST(FifoOutputOfTheProgram, AReaderThatQuitsIsAWriteError) {
  expect_a_quitting_reader_to_end_the_run(
      [](const std::vector<std::string>& args) { return run_program(args, "y"); });
}

// A FIFO named as an input opens without waiting for a writer: with none it reads as an empty
// file, and the files after it print. Each case is the run with an empty regular file in its
// place, byte for byte.
struct fifo_input_case {
  const char* what;
  std::vector<std::string> switches;
  std::vector<std::string> inputs;  // "fifo" stands for the FIFO (or the empty file)
};

void PrintTo(const fifo_input_case& c, std::ostream* os) {
  *os << c.what;
}

class FifoInput : public ::testing::TestWithParam<fifo_input_case> {
 protected:
  temp_dir dir;

  captured_run run_with(const std::string& stand_in) {
    std::vector<std::string> args = GetParam().switches;
    for (const std::string& input : GetParam().inputs) {
      args.push_back(input == "fifo" ? stand_in : dir.path(input));
    }
    return run_pagino(args, "cccccccc");
  }
};

TEST_P(FifoInput, WithNoWriterIsAnEmptyFile) {
  dir.write("a.txt", "one\n");
  dir.write("b.txt", "two\nthree\n");
  const captured_run empty = run_with(dir.write("empty", ""));
  ASSERT_EQ(mkfifo(dir.path("fifo").c_str(), 0600), 0);
  captured_run run;
  {
    const hang_guard bound;
    run = run_with(dir.path("fifo"));
  }
  EXPECT_EQ(run.status, empty.status);
  EXPECT_EQ(run.out, empty.out);
  EXPECT_EQ(run.err, empty.err);
  EXPECT_NE(run.out.find(dos_text("two\nthree\n")), std::string::npos) << "the files after it";
}

INSTANTIATE_TEST_SUITE_P(
    Table, FifoInput,
    ::testing::Values(fifo_input_case{"first", {}, {"fifo", "a.txt", "b.txt"}},
                      fifo_input_case{"middle", {}, {"a.txt", "fifo", "b.txt"}},
                      fifo_input_case{
                          "middle with -p -t1", {"-p", "-t1"}, {"a.txt", "fifo", "b.txt"}},
                      fifo_input_case{"twice, with -a", {"-a"}, {"fifo", "fifo", "b.txt"}}),
    named_by_what());

// With a writer, a FIFO or a pipe (`pagino <(cmd)`) prints all that the writer gives, however the
// writer is paced: the reads wait for it.
TEST(FifoInputWithWriter, PrintsAllThatTheWriterGives) {
  temp_dir dir;
  const std::string input = dir.write("long.txt", long_text());
  const captured_run from_file = run_pagino({input});
  ASSERT_EQ(from_file.status, 0);
  const hang_guard bound;

  const std::string fifo = dir.path("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  fifo_feeder feeder(fifo, long_text().size());
  const captured_run from_fifo = run_pagino({fifo});
  EXPECT_EQ(feeder.finish(), long_text().size());
  EXPECT_EQ(from_fifo.status, 0);
  EXPECT_EQ(from_fifo.out, from_file.out) << "the FIFO";

  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  std::thread writer([&] {
    const std::string& text = long_text();
    for (size_t at = 0; at < text.size(); at += 1000) {
      const size_t n = std::min<size_t>(1000, text.size() - at);
      if (write(ends[1], text.data() + at, n) != static_cast<ssize_t>(n)) break;
    }
    close(ends[1]);
  });
  const captured_run from_pipe = run_pagino({"/dev/fd/" + std::to_string(ends[0])});
  writer.join();
  close(ends[0]);
  EXPECT_EQ(from_pipe.status, 0);
  EXPECT_EQ(from_pipe.out, from_file.out) << "the pipe";
}

}  // namespace
