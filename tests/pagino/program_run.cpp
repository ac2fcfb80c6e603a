// Starts the built pagino (PAGINO_EXE, from the build) with posix_spawn and waits for it.
#include "tests/pagino/program_run.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include "tests/support/arg_list.h"
#include "tests/support/temp_dir.h"

namespace {

// The files of the standard streams; an empty path is a file of the run's own (the keys for
// standard input).
struct stream_paths {
  std::string in;
  std::string out;
  std::string err;
};

// Turns each empty path into a file in a scratch folder, starts the program on the three files,
// waits for it to end, and only then reads back the output. The folder must outlive those reads,
// so it is a local of this function.
program_run spawn(const std::vector<std::string>& args, const std::string& keys, stream_paths paths,
                  const std::vector<std::string>& environment, int closed_fd) {
  temp_dir streams;
  const std::string in = paths.in.empty() ? streams.write("in", keys) : paths.in;
  const std::string out = paths.out.empty() ? streams.path("out") : paths.out;
  const std::string err = paths.err.empty() ? streams.path("err") : paths.err;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // File actions run in the order they were added, so the close has to follow the opens; put
  // first, it would be undone by the open of the same descriptor.
  if (closed_fd >= 0) posix_spawn_file_actions_addclose(&actions, closed_fd);
  arg_list command_line(PAGINO_EXE, args);
  arg_list settings(environment);
  // A broken pipe as a shell leaves it, whatever the test program does with it.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  // An ignored signal stays ignored across exec, so SIGPIPE has to be reset explicitly for the
  // child.
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

  program_run run;
  pid_t pid = 0;
  // posix_spawn returns an error number, not -1; on failure there is no child to wait for and the
  // status stays -1.
  if (posix_spawn(&pid, PAGINO_EXE, &actions, &attributes, command_line.argv(), settings.argv()) ==
      0) {
    int wait_status = 0;
    waitpid(pid, &wait_status, 0);
    if (WIFEXITED(wait_status)) run.status = WEXITSTATUS(wait_status);
    // For example, an end by SIGPIPE (13) gives 141.
    if (WIFSIGNALED(wait_status)) run.status = 128 + WTERMSIG(wait_status);
  }
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // Only the run's own files are read back: a caller's path may be a device or a FIFO, where a
  // read could fail or block.
  if (paths.out.empty() && closed_fd != 1) run.out = read_bytes(out);
  if (paths.err.empty() && closed_fd != 2) run.err = read_bytes(err);
  return run;
}

}  // namespace

program_run run_program(const std::vector<std::string>& args, const std::string& keys,
                        const std::string& out_path, const std::vector<std::string>& environment) {
  return spawn(args, keys, {"", out_path, ""}, environment, -1);
}

program_run run_program_closed(int closed_fd, const std::vector<std::string>& args,
                               const std::string& keys) {
  return spawn(args, keys, {}, {}, closed_fd);
}

program_run run_program_on_console(const std::string& keys_path, const std::string& err_path,
                                   const std::vector<std::string>& args,
                                   const std::vector<std::string>& environment) {
  // This returns only after the program has ended, so the other ends of any FIFOs must be served
  // from another thread or process.
  return spawn(args, "", {keys_path, "", err_path}, environment, -1);
}
