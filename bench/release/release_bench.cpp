// The release's sentra.exe beside cksum over a release of realistic size: four files of 200, 150,
// 100 and 60 kB under the names the checker looks for, in the page cache. Each iteration is one
// whole run of the program, started with posix_spawn (no shell in between) and waited for, so
// the figures hold what a user waits for: loading the program, its libraries, and the reading.
// Run: `make bench`, or build-bench/bin-bench/release_bench; pinned for steadier figures:
// taskset -c 3 build-bench/bin-bench/release_bench --benchmark_repetitions=5
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/failing_main.h"
#include "tests/support/arg_list.h"

extern char** environ;

namespace {

struct release_file {
  const char* name;
  size_t kilobytes;
};
constexpr release_file release_files[] = {
    {"brisk.exe", 200}, {"lumen.exe", 150}, {"tallix.exe", 100}, {"pagino.exe", 60}};

constexpr int64_t release_bytes() {
  int64_t bytes = 0;
  for (const release_file& file : release_files)
    bytes += static_cast<int64_t>(file.kilobytes) * 1000;
  return bytes;
}

// A scratch release, made once and removed at exit. The path lives in a plain array: a static
// std::string would already be destroyed when the exit handler runs.
char release_path[] = "/tmp/release-bench-XXXXXX";

const char* release_dir() {
  static const bool made = [] {
    if (mkdtemp(release_path) == nullptr) std::abort();
    uint32_t x = 88172645u;
    for (const release_file& file : release_files) {
      std::vector<uint8_t> data(file.kilobytes * 1000);
      for (auto& b : data) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<uint8_t>(x >> 7);
      }
      std::FILE* f = std::fopen((std::string(release_path) + "/" + file.name).c_str(), "wb");
      if (f == nullptr || std::fwrite(data.data(), 1, data.size(), f) != data.size()) std::abort();
      std::fclose(f);
    }
    std::atexit([] { std::filesystem::remove_all(release_path); });
    return true;
  }();
  return made ? release_path : nullptr;
}

// Runs the program once in the release folder, its output thrown away; false when it failed
// (ended by a signal or with a status above worst_status).
bool run_once(const std::vector<std::string>& command, int worst_status) {
  arg_list command_line(command);
  char** argv = command_line.argv();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  return spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
         WEXITSTATUS(status) <= worst_status;
}

void run_in_release(benchmark::State& state, const std::vector<std::string>& command,
                    int worst_status) {
  if (chdir(release_dir()) != 0) {
    fail_benchmark(state, "cannot enter the scratch release");
    return;
  }
  for (auto _ : state) {
    if (!run_once(command, worst_status)) {
      fail_benchmark(state, ("failed: " + command[0]));
      break;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * release_bytes());
}

void BM_sentra_release(benchmark::State& state) {
  run_in_release(state, {SENTRA_RELEASE_EXE}, 1);  // its random files are BAD: status 1
}

void BM_cksum_release(benchmark::State& state) {
  run_in_release(state, {CKSUM_PROGRAM, "brisk.exe", "lumen.exe", "tallix.exe", "pagino.exe"}, 0);
}

BENCHMARK(BM_sentra_release)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_cksum_release)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN_FAILING()
