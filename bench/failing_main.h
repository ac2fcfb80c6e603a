// A benchmark program's main that ends with status 1 when any of its benchmarks stopped with an
// error, so that make bench fails with it; Google Benchmark itself reports the error and goes on.
#pragma once

#include <benchmark/benchmark.h>

#include <string>

inline bool& benchmark_failed() {
  static bool failed = false;
  return failed;
}

inline void fail_benchmark(benchmark::State& state, const std::string& why) {
  benchmark_failed() = true;
  state.SkipWithError(why.c_str());
}

#define BENCHMARK_MAIN_FAILING()         \
  int main(int argc, char** argv) {      \
    benchmark::Initialize(&argc, argv);  \
    benchmark::RunSpecifiedBenchmarks(); \
    benchmark::Shutdown();               \
    return benchmark_failed() ? 1 : 0;   \
  }
