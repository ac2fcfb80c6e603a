// Running a program: spawned with a fixed argument list (no shell), its output read with a
// deadline.
#include "platform/term/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/term/system_io.h"

namespace tty {

namespace {

// Spawned, not forked: the child borrows tallix's memory until it execs, and a fork would first
// copy the page tables of the whole machine (a few milliseconds before every tmux call).
bool spawn_program(const std::vector<std::string>& args, int output_fd, pid_t* child) {
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return false;
  const bool prepared =
      posix_spawn_file_actions_adddup2(&actions, output_fd, STDOUT_FILENO) == 0 &&
      posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0) == 0 &&
      posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0) == 0;
  const bool spawned =
      prepared && posix_spawnp(child, argv[0], &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  return spawned;
}

}  // namespace

bool run_program(const std::vector<std::string>& args, int timeout_ms, std::string* output) {
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) return false;
  pid_t child = 0;
  if (args.empty() || !spawn_program(args, pipe_fds[1], &child)) {
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    return false;
  }
  close(pipe_fds[1]);
  const uint64_t deadline = monotonic_ns() + static_cast<uint64_t>(timeout_ms) * 1000000u;
  bool timed_out = false;
  char buffer[4096];
  for (;;) {
    const uint64_t now = monotonic_ns();
    if (now >= deadline) {
      timed_out = true;
      break;
    }
    const int left = static_cast<int>((deadline - now) / 1000000u) + 1;
    pollfd fd{pipe_fds[0], POLLIN, 0};
    const int ready = poll(&fd, 1, left);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) {
      timed_out = ready == 0;
      break;
    }
    const ssize_t n = read(pipe_fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    output->append(buffer, static_cast<size_t>(n));
  }
  close(pipe_fds[0]);
  if (timed_out) kill(child, SIGKILL);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return !timed_out && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace tty
