// pagino beside pr on the same 32000-line file, each run as a program with its output on a file.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/failing_main.h"
#include "tests/support/arg_list.h"

namespace {

struct bench_files {
  std::string dir;
  std::string input;
  std::string output;
};

// The scratch folder, removed at exit; a plain array, since a static string would be gone by the
// time the exit handler runs.
char files_path[] = "/tmp/pagino-bench-XXXXXX";

const bench_files& files() {
  static bench_files f = [] {
    if (mkdtemp(files_path) == nullptr) std::abort();
    std::atexit([] { std::filesystem::remove_all(files_path); });
    const std::string dir = files_path;
    bench_files made{dir, dir + "/input.txt", dir + "/output.prn"};
    FILE* in = std::fopen(made.input.c_str(), "w");
    if (in == nullptr) std::abort();
    for (int n = 0; n < 32000; ++n)
      std::fprintf(in, "%05d  the quick brown fox jumps over the lazy dog, page by page\n", n);
    std::fclose(in);
    return made;
  }();
  return f;
}

// Runs a program to the end with standard output on the output file; false when it failed.
bool run(const std::vector<std::string>& args) {
  arg_list command_line(args);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, files().output.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int status = -1;
  if (posix_spawn(&pid, command_line.argv()[0], &actions, nullptr, command_line.argv(), environ) ==
      0)
    waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&actions);
  return status == 0;
}

void report_size(benchmark::State& state, const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return;
  std::fseek(f, 0, SEEK_END);
  state.counters["output_bytes"] = static_cast<double>(std::ftell(f));
  std::fclose(f);
}

void BM_pr_t_l66(benchmark::State& state) {
  for (auto _ : state) {
    if (!run({PR_EXE, "-t", "-l66", files().input})) fail_benchmark(state, "pr failed");
  }
  report_size(state, files().output);
}

void BM_pagino_stdout(benchmark::State& state) {
  for (auto _ : state) {
    if (!run({PAGINO_EXE, files().input})) fail_benchmark(state, "pagino failed");
  }
  report_size(state, files().output);
}

void BM_pagino_f(benchmark::State& state) {
  std::string target = files().dir + "/pages.prn";
  for (auto _ : state) {
    unlink(target.c_str());  // a new file each time: no overwrite question
    if (!run({PAGINO_EXE, "-f" + target, files().input})) fail_benchmark(state, "pagino failed");
  }
  report_size(state, target);
}

}  // namespace

BENCHMARK(BM_pr_t_l66)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_pagino_stdout)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_pagino_f)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN_FAILING()
