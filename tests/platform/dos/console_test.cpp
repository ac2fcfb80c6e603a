// One console key: from a pipe, at the end of input, and from a terminal in raw mode.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/dos/dos_console.h"
#include "platform/dos/dos_file.h"
#include "tests/support/temp_dir.h"

namespace {

// Puts a descriptor on standard input for the life of the object.
class stdin_from {
 public:
  // The old input is duplicated before dup2 replaces it. The caller still owns fd and may close it
  // at once, since standard input is then a duplicate of its own.
  explicit stdin_from(int fd) : saved_(dup(STDIN_FILENO)) { dup2(fd, STDIN_FILENO); }
  // dup2 puts the old input back even when the test has closed descriptor 0 in the meantime.
  ~stdin_from() {
    dup2(saved_, STDIN_FILENO);
    close(saved_);
  }

 private:
  int saved_;
};

TEST(KeyFromPipe, GivesEachByteThenNoKey) {
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  // The byte 0xFF must come back as 255, not as a negative char, and the zero byte must count as a
  // key, not as the end of input.
  const char keys[] = {'y', '\xFF', '\0', '\n'};
  ASSERT_EQ(write(p[1], keys, sizeof keys), 4);
  // The write end has to be closed before the reads: while it is open, a read of the empty pipe
  // waits instead of reporting the end.
  close(p[1]);
  stdin_from pipe_in(p[0]);
  close(p[0]);
  EXPECT_EQ(dos_getch(), 'y');
  EXPECT_EQ(dos_getch(), 0xFF);
  EXPECT_EQ(dos_getch(), 0);
  EXPECT_EQ(dos_getch(), '\n');
  EXPECT_EQ(dos_getch(), DOS_NO_KEY);
  EXPECT_EQ(dos_getch(), DOS_NO_KEY) << "the end stays the end";
}

TEST(KeyFromPipe, NoInputAtAllIsNoKey) {
  int null = open("/dev/null", O_RDONLY);
  ASSERT_GE(null, 0);
  stdin_from nothing(null);
  close(null);
  EXPECT_EQ(dos_getch(), DOS_NO_KEY);
}

TEST(KeyFromPipe, AClosedStandardInputIsNoKey) {
  int null = open("/dev/null", O_RDONLY);
  ASSERT_GE(null, 0);
  stdin_from nothing(null);
  close(null);
  // The stdin_from object is there for its destructor, which restores descriptor 0 after this
  // close.
  close(STDIN_FILENO);
  EXPECT_EQ(dos_getch(), DOS_NO_KEY);
}

TEST(KeyFromPipe, AQuestionOnStandardOutputIsShownBeforeTheKeyIsRead) {
  temp_dir dir;
  std::string out_path = dir.path("out.txt");
  // Flushes what the test program has already buffered, which could otherwise land in out.txt once
  // descriptor 1 points there.
  fflush(stdout);
  int saved_out = dup(STDOUT_FILENO);
  int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  ASSERT_GE(out, 0);
  dup2(out, STDOUT_FILENO);
  close(out);
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  close(p[1]);
  {
    stdin_from pipe_in(p[0]);
    close(p[0]);
    dos_fprintf(dos_stdout(), "File 'x' exists. Overwrite ? (y/n)");
    EXPECT_EQ(dos_getch(), DOS_NO_KEY);
    // The file is read before dos_fclose, so the close can't be what wrote the question out: it
    // must be there by the time dos_getch returns.
    EXPECT_EQ(read_bytes(out_path), "File 'x' exists. Overwrite ? (y/n)");
  }
  // Closed while descriptor 1 is still the file, so that nothing left in the stream reaches the
  // real output. The dup2 after it restores descriptor 1 whether or not it is still open.
  dos_fclose(dos_stdout());
  dup2(saved_out, STDOUT_FILENO);
  close(saved_out);
}

// A pseudo-terminal whose slave side plays the console.
class Terminal : public ::testing::Test {
 protected:
  // O_NOCTTY keeps the pseudo-terminal from becoming the test's controlling terminal. The parent
  // keeps the slave open too, so it can read the settings after the child has ended.
  void SetUp() override {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) GTEST_SKIP() << "no pty";
    slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave_, 0);
  }
  // Runs after a skipped or failed SetUp as well, hence the checks for -1.
  void TearDown() override {
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
  }

  tcflag_t local_flags() const {
    struct termios t = {};
    tcgetattr(slave_, &t);
    return t.c_lflag;
  }
  tcflag_t input_flags() const {
    struct termios t = {};
    tcgetattr(slave_, &t);
    return t.c_iflag;
  }
  bool cooked() const { return (local_flags() & (ICANON | ECHO)) == (ICANON | ECHO); }

  // Waits (boundedly) until the child has put the terminal in raw mode.
  bool wait_for_raw() const {
    // Sleeps add up to at least two seconds before giving up. The child's change shows here
    // because the settings belong to the terminal, not to a descriptor.
    for (int i = 0; i < 2000; ++i) {
      if ((local_flags() & ICANON) == 0) return true;
      usleep(1000);
    }
    return false;
  }

  int master_ = -1;
  int slave_ = -1;
};

// For a forked child; it never returns. The key travels as the exit status, with 255 for no key,
// so a key of 0xFF could not be told from none. _exit leaves out the exit handlers and the flush
// of buffers copied from the parent.
void child_reads_a_key(int tty) {
  dup2(tty, STDIN_FILENO);
  int key = dos_getch();
  _exit(key == DOS_NO_KEY ? 255 : key);
}

struct typed_key {
  char typed;
  int key;
};

// The key is typed only once the terminal is raw: a cooked terminal echoes as the key arrives.
// Enter comes as the carriage return the keyboard gives, not as the line feed a cooked
// terminal makes of it.
TEST_F(Terminal, OneKeyWithoutEnterAndWithoutEcho) {
  for (const typed_key k : {typed_key{'k', 'k'}, typed_key{'\r', 13}}) {
    SCOPED_TRACE(k.key);
    ASSERT_TRUE(cooked());
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) child_reads_a_key(slave_);
    ASSERT_TRUE(wait_for_raw());
    ASSERT_EQ(write(master_, &k.typed, 1), 1);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), k.key) << "no Enter was needed";
    EXPECT_TRUE(cooked()) << "the settings are back";
    EXPECT_NE(input_flags() & ICRNL, 0u) << "Enter reads as a line feed again";
    // With nothing echoed, a blocking read would wait for ever; a non-blocking one returns -1. The
    // flag is cleared again for the next round.
    fcntl(master_, F_SETFL, O_NONBLOCK);
    char echo;
    EXPECT_EQ(read(master_, &echo, 1), -1) << "nothing was echoed";
    fcntl(master_, F_SETFL, 0);
  }
}

TEST_F(Terminal, AnEndingSignalDuringTheReadPutsTheSettingsBack) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) child_reads_a_key(slave_);
  ASSERT_TRUE(wait_for_raw());
  kill(child, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // The child must restore the terminal and still die of SIGTERM, so that its parent sees the true
  // cause; a plain exit would fail here.
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
  EXPECT_TRUE(cooked());
}

// The child's handler tells the parent through a pipe that it has run.
int signal_note_fd = -1;
void note_signal(int) {
  const char seen = 's';
  const ssize_t written = write(signal_note_fd, &seen, 1);
  (void)written;
}

// Waits (boundedly) until the process sleeps: once raw, the child's one sleep is in its read.
bool wait_for_sleep(pid_t pid) {
  const std::string stat_path = "/proc/" + std::to_string(pid) + "/stat";
  for (int i = 0; i < 2000; ++i) {
    std::ifstream stat(stat_path);
    std::string pid_field, name, state;
    if (stat >> pid_field >> name >> state && state == "S") return true;
    usleep(1000);
  }
  return false;
}

bool wait_readable(int fd, int timeout_ms) {
  struct pollfd p = {fd, POLLIN, 0};
  return poll(&p, 1, timeout_ms) == 1;
}

// The key is typed only once the handler has run in the middle of the read.
TEST_F(Terminal, AHandledSignalDuringTheReadDoesNotLoseTheKey) {
  int notes[2];
  ASSERT_EQ(pipe(notes), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(notes[0]);
    signal_note_fd = notes[1];
    struct sigaction handled = {};
    handled.sa_handler = note_signal;  // no SA_RESTART: the read is interrupted
    sigaction(SIGUSR1, &handled, nullptr);
    child_reads_a_key(slave_);
  }
  close(notes[1]);
  ASSERT_TRUE(wait_for_raw());
  ASSERT_TRUE(wait_for_sleep(child));
  kill(child, SIGUSR1);
  EXPECT_TRUE(wait_readable(notes[0], 10000)) << "the handler ran";
  close(notes[0]);
  ASSERT_EQ(write(master_, "q", 1), 1);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 'q');
  EXPECT_TRUE(cooked());
}

// Progress text goes out first at once, then at the pace: never sooner, and at any later time.
TEST(ConsolePace, FirstAtOnceThenAfterThePace) {
  struct pace_case {
    bool started;
    uint64_t last_ms;
    uint64_t now;
    bool due;
  };
  const pace_case cases[] = {
      {false, 0, 0, true},
      {false, 1000, 1000, true},
      {true, 1000, 1000, false},
      {true, 1000, 1000 + DOS_CONSOLE_PACE_MS - 1, false},
      {true, 1000, 1000 + DOS_CONSOLE_PACE_MS, true},
      {true, 1000, 1000 + 10 * DOS_CONSOLE_PACE_MS, true},
      {true, 0, DOS_CONSOLE_PACE_MS, true},
  };
  for (const pace_case& c : cases) {
    const dos_console_pace pace = {c.started, c.last_ms};
    EXPECT_EQ(dos_console_due(pace, c.now), c.due) << c.started << " " << c.last_ms << " " << c.now;
  }
}

}  // namespace
