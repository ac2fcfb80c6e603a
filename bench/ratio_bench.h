// Side-by-side timings for the benchmarks that answer "how many times faster or slower": whole
// programs started with posix_spawn (no shell in between), run in interleaved rounds so that a
// passing load on the machine falls on every contender alike, and compared by their medians.
// BENCH_SIZE=small in the environment asks for smaller files (a quick look, not the figures).
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/arg_list.h"

extern char** environ;

inline bool bench_small() {
  const char* size = std::getenv("BENCH_SIZE");
  return size != nullptr && std::strcmp(size, "small") == 0;
}

inline double seconds_now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// One contender: a command line, where its streams go, and the exit statuses that mean it ran.
struct contender {
  std::string name;
  std::vector<std::string> args;
  std::string out = "/dev/null";
  std::string err = "/dev/null";
  std::string dir;             // the working folder; empty for this one
  int worst_status = 0;        // statuses above it mean the run failed
  void (*before)() = nullptr;  // untimed, before every run (a file removed, say)
  std::vector<double> seconds;
};

inline contender command(std::string name, std::vector<std::string> args,
                         std::string out = "/dev/null") {
  contender c;
  c.name = std::move(name);
  c.args = std::move(args);
  c.out = std::move(out);
  return c;
}

// Runs the command once; its wall time, or a negative number when it did not run as it should.
inline double run_once(contender& c) {
  if (c.before != nullptr) c.before();
  arg_list command_line(c.args);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, c.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, c.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (!c.dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, c.dir.c_str());
  pid_t pid = 0;
  int status = -1;
  const double start = seconds_now();
  const bool started = posix_spawn(&pid, command_line.argv()[0], &actions, nullptr,
                                   command_line.argv(), environ) == 0;
  if (started) waitpid(pid, &status, 0);
  const double took = seconds_now() - start;
  posix_spawn_file_actions_destroy(&actions);
  if (!started || !WIFEXITED(status) || WEXITSTATUS(status) > c.worst_status) {
    std::fprintf(stderr, "%s: did not run as it should (status %d)\n", c.name.c_str(), status);
    return -1;
  }
  return took;
}

// Each contender once per round, in order, for the given rounds; false when any run failed.
inline bool run_rounds(std::vector<contender>& contenders, int rounds) {
  for (int round = 0; round < rounds; ++round) {
    for (contender& c : contenders) {
      const double took = run_once(c);
      if (took < 0) return false;
      c.seconds.push_back(took);
    }
  }
  return true;
}

inline double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t mid = values.size() / 2;
  return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// "a vs b: 12.3 ms vs 10.0 ms = 1.23x (goal at most 1.10x: missed)"; true when the goal is met.
inline bool report_ratio(const char* what, double a, double b, double goal, bool at_most) {
  const double ratio = b > 0 ? a / b : 0;
  const bool met = at_most ? ratio <= goal : ratio >= goal;
  std::printf("%-44s %9.1f ms vs %9.1f ms = %6.2fx  (goal %s %.2fx: %s)\n", what, a * 1e3, b * 1e3,
              ratio, at_most ? "at most" : "at least", goal, met ? "met" : "missed");
  return met;
}
