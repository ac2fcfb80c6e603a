// The check-word pass against each of its words alone over a 64 MiB buffer, fed in 8191-byte
// blocks as the checker feeds a file; and whole runs of the built sentra over four 16 MiB files
// beside cksum over the same four (the files in the page cache: both measure the computing).
// Run: `make bench`, or build-bench/bin-bench/sentra_bench; pinned to one core for steadier
// figures: taskset -c 3 build-bench/bin-bench/sentra_bench --benchmark_repetitions=5
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "sentra/checkwords.h"
#include "sentra/sentra.h"

namespace {

constexpr size_t BUFFER_SIZE = 64u << 20;
constexpr size_t BLOCK = 8191;

const std::vector<uint8_t>& buffer() {
  static const std::vector<uint8_t> data = [] {
    std::vector<uint8_t> d(BUFFER_SIZE);
    uint32_t x = 2463534242u;
    for (auto& b : d) {
      x ^= x << 13;
      x ^= x >> 17;
      x ^= x << 5;
      b = static_cast<uint8_t>(x);
    }
    build_crc_tables();
    return d;
  }();
  return data;
}

// Runs one block step over the whole buffer per iteration.
template <typename Step>
void over_buffer(benchmark::State& state, Step step) {
  const std::vector<uint8_t>& data = buffer();
  for (auto _ : state) {
    for (size_t at = 0; at < data.size(); at += BLOCK) {
      const size_t n = std::min(BLOCK, data.size() - at);
      step(data.data() + at, static_cast<uint16_t>(n));
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(data.size()));
}

void BM_pass(benchmark::State& state) {
  check_words words = {0, 0xFFFFFFFF, 0xFFFF};
  over_buffer(state, [&](const uint8_t* p, uint16_t n) {
    update_check_words(p, static_cast<int16_t>(n), words);
  });
  benchmark::DoNotOptimize(words);
}

void BM_pass_as_two_calls(benchmark::State& state) {
  uint16_t arc = 0;
  uint32_t crc32 = 0xFFFFFFFF;
  uint16_t mcrf = 0xFFFF;
  over_buffer(state, [&](const uint8_t* p, uint16_t n) {
    update_crc16_crc32(p, static_cast<int16_t>(n), arc, crc32);
    mcrf = ccitt_next(mcrf, p, n);
  });
  benchmark::DoNotOptimize(arc);
  benchmark::DoNotOptimize(crc32);
  benchmark::DoNotOptimize(mcrf);
}

void BM_crc16_arc_alone(benchmark::State& state) {
  uint16_t r = 0;
  over_buffer(state, [&](const uint8_t* p, uint16_t n) {
    for (uint16_t i = 0; i < n; ++i)
      r = static_cast<uint16_t>((r >> 8) ^ crc16_table[(r ^ p[i]) & 0xFF]);
  });
  benchmark::DoNotOptimize(r);
}

void BM_crc32_alone(benchmark::State& state) {
  uint32_t r = 0xFFFFFFFF;
  over_buffer(state, [&](const uint8_t* p, uint16_t n) {
    for (uint16_t i = 0; i < n; ++i) r = (r >> 8) ^ crc32_table[(r ^ p[i]) & 0xFF];
  });
  benchmark::DoNotOptimize(r);
}

void BM_crc16_mcrf4xx_alone(benchmark::State& state) {
  uint16_t r = 0xFFFF;
  over_buffer(state, [&](const uint8_t* p, uint16_t n) { r = ccitt_next(r, p, n); });
  benchmark::DoNotOptimize(r);
}

BENCHMARK(BM_pass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_pass_as_two_calls)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_crc16_arc_alone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_crc32_alone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_crc16_mcrf4xx_alone)->Unit(benchmark::kMillisecond);

// Four 16 MiB files under the names the checker looks for, made once.
const std::string& files_dir() {
  static const std::string dir = [] {
    char name[] = "/tmp/sentra-bench-XXXXXX";
    if (mkdtemp(name) == nullptr) std::abort();
    std::vector<uint8_t> data(16u << 20);
    uint32_t x = 88172645u;
    for (const char* file : {"brisk.exe", "lumen.exe", "tallix.exe", "pagino.exe"}) {
      for (auto& b : data) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<uint8_t>(x >> 7);
      }
      std::FILE* f = std::fopen((std::string(name) + "/" + file).c_str(), "wb");
      if (f == nullptr || std::fwrite(data.data(), 1, data.size(), f) != data.size()) std::abort();
      std::fclose(f);
    }
    std::atexit([] { std::filesystem::remove_all(files_dir()); });
    return std::string(name);
  }();
  return dir;
}

void run_command(benchmark::State& state, const std::string& command) {
  const std::string line = "cd '" + files_dir() + "' && " + command;
  for (auto _ : state) {
    if (std::system(line.c_str()) != 0) state.SkipWithError(("failed: " + command).c_str());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (64ll << 20));
}

void BM_sentra_four_16MiB_files(benchmark::State& state) {
  run_command(state, std::string("'") + SENTRA_EXE + "' >/dev/null 2>&1");
}

void BM_cksum_four_16MiB_files(benchmark::State& state) {
  run_command(state, "cksum brisk.exe lumen.exe tallix.exe pagino.exe >/dev/null");
}

BENCHMARK(BM_sentra_four_16MiB_files)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_cksum_four_16MiB_files)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
