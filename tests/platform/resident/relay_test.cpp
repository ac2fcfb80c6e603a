// The pass-through under descriptors that take and give a little at a time: socket pairs with
// small buffers stand for the user's terminal and the program's pseudo-terminal.
#include "platform/resident/relay.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

struct Pair {
  int near = -1, far = -1;  // the relay's end, the test's end
  explicit Pair(bool small_buffers) {
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return;
    near = fds[0];
    far = fds[1];
    const int small = 4096;
    for (const int fd : fds) {
      if (!small_buffers) break;
      setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
      setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    }
    fcntl(near, F_SETFL, O_NONBLOCK);
  }
  ~Pair() {
    close(near);
    close(far);
  }
};

// The side with the small buffers takes less than the other side gives at a time.
enum class Narrow { terminal, program };

struct Fixture {
  Pair terminal, program;
  int wake[2] = {-1, -1};
  resident::KeyMatcher matcher{{"\x1b[24~"}};
  resident::Model model{25, 80};
  resident::Relay relay;
  explicit Fixture(Narrow narrow = Narrow::terminal)
      : terminal(narrow == Narrow::terminal),
        program(narrow == Narrow::program),
        relay(make_fds(), &matcher, &model) {}
  resident::Relay::Fds make_fds() {
    EXPECT_EQ(pipe2(wake, O_NONBLOCK | O_CLOEXEC), 0);
    return resident::Relay::Fds{terminal.near, terminal.near, program.near, wake[0]};
  }
  ~Fixture() {
    close(wake[0]);
    close(wake[1]);
  }
};

void write_all(int fd, const std::string& bytes) {
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

// Reads `count` bytes, `chunk` at a time.
std::string read_count(int fd, size_t count, size_t chunk) {
  std::string got;
  char buffer[4096];
  while (got.size() < count) {
    const ssize_t n = read(fd, buffer, std::min(chunk, sizeof buffer));
    if (n <= 0) break;
    got.append(buffer, static_cast<size_t>(n));
  }
  return got;
}

std::string program_text(size_t size) {
  std::string text;
  for (int line = 0; text.size() < size; ++line) {
    text += "\x1b[3" + std::to_string(line % 8) + "mline " + std::to_string(line) + "\x1b[0m\r\n";
  }
  return text;
}

TEST(ResidentRelay, ProgramOutputReachesTheTerminalWholeAndTheModel) {
  Fixture f;
  const std::string text = program_text(1 << 20);
  std::atomic<bool> written{false};
  std::thread writer([&] {
    write_all(f.program.far, text);
    written = true;
  });
  std::string got;
  std::thread reader([&] { got = read_count(f.terminal.far, text.size(), 333); });
  // The rounds move the bytes as they come; the wait of a round only bounds an idle one.
  while (!written) f.relay.step(20);
  writer.join();
  f.relay.drain_program();  // what the writer left in the socket after the last round
  EXPECT_TRUE(f.relay.flush());
  shutdown(f.terminal.near, SHUT_WR);  // a reader short of bytes ends instead of waiting
  reader.join();
  ASSERT_EQ(got.size(), text.size());
  EXPECT_TRUE(got == text);
  resident::Model straight(25, 80);
  straight.feed(text.data(), text.size());
  EXPECT_EQ(f.model.capture(), straight.capture());
}

TEST(ResidentRelay, KeysReachTheProgramAPieceAtATimeAndThePopUpKeyIsTakenOut) {
  Fixture f(Narrow::program);
  std::string typed;
  for (int i = 0; typed.size() < 300000; ++i) typed += "key " + std::to_string(i) + "\r";
  const std::string input = typed + "\x1b[24~" + "after";
  std::thread user([&] { write_all(f.terminal.far, input); });
  std::string got;
  std::thread program([&] { got = read_count(f.program.far, typed.size(), 7); });
  while (f.relay.step(-1) != resident::Relay::Event::key) {
  }
  EXPECT_TRUE(f.relay.flush());
  shutdown(f.program.near, SHUT_WR);  // a reader short of bytes ends instead of waiting
  program.join();
  EXPECT_TRUE(got == typed);
  user.join();
}

// Runs rounds until the program has had `count` bytes; no round may find the key.
std::string program_gets(Fixture& f, size_t count) {
  std::string got;
  while (got.size() < count) {
    EXPECT_NE(f.relay.step(-1), resident::Relay::Event::key);
    char buffer[16];
    const ssize_t n = recv(f.program.far, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n > 0) got.append(buffer, static_cast<size_t>(n));
  }
  return got;
}

TEST(ResidentRelay, BytesAfterTheKeyWaitForTheRoundsAfterThePopUp) {
  Fixture f;
  write_all(f.terminal.far, "before\x1b[24~after");
  while (f.relay.step(-1) != resident::Relay::Event::key) {
  }
  EXPECT_EQ(program_gets(f, 11), "beforeafter");
}

TEST(ResidentRelay, AnEscapeAloneGoesOnWhenNothingFollows) {
  Fixture f;
  write_all(f.terminal.far, "\x1b");
  EXPECT_EQ(program_gets(f, 1), "\x1b");
}

TEST(ResidentRelay, TheProgramsEndIsSeen) {
  Fixture f;
  write_all(f.program.far, "bye");
  shutdown(f.program.far, SHUT_WR);
  while (f.relay.step(-1) != resident::Relay::Event::program_closed) {
  }
  EXPECT_TRUE(f.relay.program_closed());
  EXPECT_TRUE(f.relay.flush());
  EXPECT_EQ(read_count(f.terminal.far, 3, 16), "bye");
}

}  // namespace
