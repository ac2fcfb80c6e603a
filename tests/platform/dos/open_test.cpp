// Opening and closing: the modes, errno kept on failure, write errors reported at close.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/dos/dos_file.h"
#include "tests/support/hang_guard.h"
#include "tests/support/temp_dir.h"

namespace {

// Checks how a stream opens and closes: the mode strings that dos_fopen takes or refuses, the
// errno left by a failed open, and write errors that surface at a flush or a close. Tests that
// need files build them in a temp_dir, and the write-error tests use /dev/full, where a write
// fails with ENOSPC. Standard output is checked by swapping descriptor 1 with stdout_redirect, so
// the stream must be closed before that object goes. The FIFO and pipe tests start a hang_guard
// before the open, because a wrong wait there would never end.
class GoodMode : public ::testing::TestWithParam<const char*> {};

TEST_P(GoodMode, Opens) {
  temp_dir dir;
  std::string path = dir.path("m.txt");
  // The file exists beforehand because one body serves all the modes, and the reading ones fail on
  // a missing file.
  write_bytes(path, "x");
  dos_file* f = dos_fopen(path.c_str(), GetParam());
  ASSERT_NE(f, nullptr) << GetParam();
  EXPECT_EQ(dos_fclose(f), 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, GoodMode,
                         ::testing::Values("r", "w", "a", "r+", "w+", "a+", "rt", "wt", "at", "rb",
                                           "wb", "ab", "w+t", "r+b", "rb+", "wt+", "a+b"));

class BadMode : public ::testing::TestWithParam<const char*> {};

TEST_P(BadMode, IsRefusedWithEinval) {
  temp_dir dir;
  std::string path = dir.path("m.txt");
  // The content shows a truncation: had a refused mode such as "wbb" been acted on for its leading
  // w, "keep" would be gone.
  write_bytes(path, "keep");
  errno = 0;
  EXPECT_EQ(dos_fopen(path.c_str(), GetParam()), nullptr);
  EXPECT_EQ(errno, EINVAL);
  EXPECT_EQ(read_bytes(path), "keep") << "a refused mode does not touch the file";
}

// Near misses of good modes: "r++" and "wbb" repeat a letter, "rtb" asks for text and binary at
// once, "+r" puts the plus first, and "R" has the wrong case.
INSTANTIATE_TEST_SUITE_P(Modes, BadMode,
                         ::testing::Values("", "x", "rw", "r++", "rtb", "wbb", "R", "w x", "+r"));

TEST(OpenFailure, KeepsErrno) {
  temp_dir dir;
  // The parent folders are missing too, so "w" cannot create the file and fails with ENOENT just
  // as "r" does.
  std::string missing = dir.path("no/such/file.txt");
  errno = 0;
  EXPECT_EQ(dos_fopen(missing.c_str(), "r"), nullptr);
  EXPECT_EQ(errno, ENOENT);
  errno = 0;
  EXPECT_EQ(dos_fopen(missing.c_str(), "w"), nullptr);
  EXPECT_EQ(errno, ENOENT);
  errno = 0;
  EXPECT_EQ(dos_fopen(dir.path().c_str(), "w"), nullptr);
  EXPECT_EQ(errno, EISDIR);
  // For a null name or mode the null result is checked, but not errno.
  EXPECT_EQ(dos_fopen(nullptr, "r"), nullptr);
  EXPECT_EQ(dos_fopen(missing.c_str(), nullptr), nullptr);
}

TEST(WriteError, IsReportedByCloseAndFlush) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  dos_file* f = dos_fopen("/dev/full", "w");
  ASSERT_NE(f, nullptr);
  // The count is of the caller's characters: four letters and the line feed make 5, without the CR
  // that text mode adds.
  EXPECT_EQ(dos_fprintf(f, "lost\n"), 5) << "buffered: the failure comes later";
  EXPECT_EQ(dos_fflush(f), -1);
  EXPECT_EQ(errno, ENOSPC);
  EXPECT_NE(dos_ferror(f), 0);
  // The flush already reported the failure, yet the close must repeat it, so a caller that checks
  // nothing but dos_fclose still learns of the lost text.
  EXPECT_EQ(dos_fclose(f), -1) << "an earlier failure is still a failure at close";

  f = dos_fopen("/dev/full", "w");
  ASSERT_NE(f, nullptr);
  dos_fprintf(f, "lost\n");
  // Cleared because ENOSPC may linger from the stream above. Here no flush comes first, so the
  // close itself makes the write that fails.
  errno = 0;
  EXPECT_EQ(dos_fclose(f), -1);
  EXPECT_EQ(errno, ENOSPC);

  f = dos_fopen("/dev/full", "wb");
  ASSERT_NE(f, nullptr);
  std::string big(200000, 'x');
  EXPECT_EQ(dos_fwrite(big.data(), big.size(), f), -1) << "a big block goes out at once";
  EXPECT_EQ(dos_fclose(f), -1);
}

// Points the standard output at a file for the life of the object.
class stdout_redirect {
 public:
  explicit stdout_redirect(const char* path) {
    // Text still waiting in stdio belongs to the old output; without this flush it could end up in
    // the file.
    fflush(stdout);
    saved_ = dup(STDOUT_FILENO);
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0666);
    // After dup2, descriptor 1 refers to the file by itself and fd is surplus. If the open failed,
    // the output stays where it was.
    if (fd >= 0) dup2(fd, STDOUT_FILENO);
    if (fd >= 0) close(fd);
  }
  // Nothing is flushed here: bytes a stream still holds at this point would go to the restored
  // output, not to the file.
  ~stdout_redirect() {
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
  }

 private:
  int saved_;
};

TEST(StandardOutput, WritesDosTextAndStaysOpenAfterClose) {
  temp_dir dir;
  std::string path = dir.path("stdout.txt");
  {
    // The inner scope puts the old output back before the file is read.
    stdout_redirect to_file(path.c_str());
    dos_file* out = dos_stdout();
    ASSERT_NE(out, nullptr);
    dos_fprintf(out, "page\n\f");
    EXPECT_EQ(dos_fclose(out), 0);
    // This write bypasses the stream. The bar stands between "page" and "again" in the result
    // because the close before it had already sent out the buffered text.
    EXPECT_EQ(write(STDOUT_FILENO, "|", 1), 1) << "the descriptor is still open";
    dos_fprintf(dos_stdout(), "again\n");
    EXPECT_EQ(dos_fclose(dos_stdout()), 0);
  }
  EXPECT_EQ(read_bytes(path), "page\r\n\f|again\r\n");
}

TEST(StandardOutput, CloseReportsAWriteError) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  stdout_redirect to_full("/dev/full");
  dos_fprintf(dos_stdout(), "lost\n");
  EXPECT_EQ(dos_fclose(dos_stdout()), -1);
  // One byte fits in the buffer, so the failure again comes from the close. A second call of
  // dos_stdout after a failed close must give a usable stream.
  dos_fprintf(dos_stdout(), "x");
  EXPECT_EQ(dos_fclose(dos_stdout()), -1) << "a fresh stream, failing on its own";
}

// An open for reading never waits, whatever stands under the name; a directory is no file.
TEST(OpenForReading, NeverWaitsAndRefusesADirectory) {
  temp_dir dir;
  ASSERT_EQ(mkfifo(dir.path("fifo").c_str(), 0600), 0);
  const hang_guard bound;
  errno = 0;
  EXPECT_EQ(dos_fopen(dir.path().c_str(), "r"), nullptr);
  EXPECT_EQ(errno, EISDIR);
  for (const char* mode : {"r", "rb"}) {
    dos_file* f = dos_fopen(dir.path("fifo").c_str(), mode);
    ASSERT_NE(f, nullptr) << "a FIFO with no writer opens at once, mode " << mode;
    char line[16];
    // A result of 0 with no error set means end of file, not a failed read.
    EXPECT_EQ(dos_fgets(line, sizeof line, f), 0) << "and reads as empty";
    EXPECT_EQ(dos_ferror(f), 0);
    EXPECT_EQ(dos_fclose(f), 0);
  }
}

// The reads of a pipe wait for its writer: every line comes, however the writer is paced.
TEST(OpenForReading, APipeWithAWriterReadsWhole) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  // Opening the descriptor through its /dev/fd name lets dos_fopen, which takes a path, read from
  // a pipe.
  const std::string name = "/dev/fd/" + std::to_string(ends[0]);
  const hang_guard bound;
  dos_file* f = dos_fopen(name.c_str(), "r");
  close(ends[0]);
  // Checked before the thread starts, because leaving the test with a thread not yet joined would
  // end the program.
  ASSERT_NE(f, nullptr);
  const int lines = 20000;  // far more than the pipe holds: the reader must wait between them
  std::thread writer([&] {
    const std::string line = std::string(60, 'p') + "\r\n";
    for (int i = 0; i < lines; ++i) {
      if (write(ends[1], line.data(), line.size()) != static_cast<ssize_t>(line.size())) break;
    }
    // The reader sees the end of the pipe once the write end is closed; without this its last
    // dos_fgets would wait for ever.
    close(ends[1]);
  });
  // A line is 62 bytes in the pipe and 61 characters when read, 60 letters and a line feed. A line
  // torn by a short read would give another count, stop the loop and leave got too low.
  int got = 0;
  char buf[128];
  while (dos_fgets(buf, sizeof buf, f) == 61) ++got;
  writer.join();
  EXPECT_EQ(dos_ferror(f), 0);
  EXPECT_EQ(got, lines);
  EXPECT_EQ(dos_fclose(f), 0);
}

}  // namespace
