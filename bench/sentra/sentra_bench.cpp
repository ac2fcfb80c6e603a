// The check-word pass (folded by carry-less multiplication where the processor can, else eight
// bytes a step by the slice tables), block by block and in the checker's pieces of 33 blocks,
// against the same three words byte by byte and each word alone byte by byte (the two table words
// by their tables, the CRC-16/MCRF4XX by its nibble step), over a 64 MiB buffer (from
// memory, larger than the caches) fed in 8191-byte blocks as the checker feeds a file; and whole
// runs of the built sentra over four 16 MiB files beside cksum over the same four (the files in
// the page cache: both measure the computing). Run: `make bench`, or
// build-bench/bin-bench/sentra_bench; pinned to one core for steadier figures:
// taskset -c 3 build-bench/bin-bench/sentra_bench --benchmark_repetitions=5
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/failing_main.h"
#include "bench/leave_nothing.h"
#include "sentra/checkwords.h"
#include "sentra/checkwords_tables.h"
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

// The CRC-16/MCRF4XX register over one byte by the nibble step, as the table engine takes the
// bytes that make no eight.
inline uint16_t mcrf4xx_byte(uint16_t r, uint8_t v) {
  unsigned x = (r ^ v) & 0xFFu;
  x = (x ^ (x << 4)) & 0xFFu;
  return static_cast<uint16_t>((r >> 8) ^ (x << 8) ^ (x << 3) ^ (x >> 4));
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
  over_buffer(state, [&](const uint8_t* p, uint16_t n) { update_check_words_over(p, n, words); });
  benchmark::DoNotOptimize(words);
}

// The pass as the checker takes it now: 33 blocks read at once are folded as one piece, so the
// fold's finish (the table work over its last bytes and the start values carried over the
// piece) comes once a piece instead of once a block.
void BM_pass_in_pieces(benchmark::State& state) {
  const std::vector<uint8_t>& data = buffer();
  constexpr size_t PIECE = 33 * BLOCK;
  check_words words = {0, 0xFFFFFFFF, 0xFFFF};
  for (auto _ : state) {
    for (size_t at = 0; at < data.size(); at += PIECE)
      update_check_words_over(data.data() + at, std::min(PIECE, data.size() - at), words);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(data.size()));
  benchmark::DoNotOptimize(words);
}

// The three words as the pass took them before the eight-byte step: one byte at a time, each
// register waiting a whole look-up (or the nibble step) for every byte.
void BM_pass_byte_by_byte(benchmark::State& state) {
  uint16_t arc = 0;
  uint32_t crc32 = 0xFFFFFFFF;
  uint16_t mcrf = 0xFFFF;
  over_buffer(state, [&](const uint8_t* p, uint16_t n) {
    for (uint16_t i = 0; i < n; ++i) {
      arc = static_cast<uint16_t>((arc >> 8) ^ crc16_table[(arc ^ p[i]) & 0xFF]);
      crc32 = (crc32 >> 8) ^ crc32_table[(crc32 ^ p[i]) & 0xFF];
      mcrf = mcrf4xx_byte(mcrf, p[i]);
    }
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
  over_buffer(state, [&](const uint8_t* p, uint16_t n) {
    for (uint16_t i = 0; i < n; ++i) r = mcrf4xx_byte(r, p[i]);
  });
  benchmark::DoNotOptimize(r);
}

BENCHMARK(BM_pass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_pass_in_pieces)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_pass_byte_by_byte)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_crc16_arc_alone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_crc32_alone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_crc16_mcrf4xx_alone)->Unit(benchmark::kMillisecond);

// Four 16 MiB files under the names the checker looks for, made once and removed at the end. The
// path lives in a plain array: a static std::string would already be destroyed when the exit
// handler runs, and the folder would stay behind.
char files_path[] = "/tmp/sentra-bench-XXXXXX";

const char* files_dir() {
  static const bool made = [] {
    if (mkdtemp(files_path) == nullptr) std::abort();
    // Removed at exit and on a signal too; the files before their folder.
    leave_nothing::remove_at_end(files_path);
    std::vector<uint8_t> data(16u << 20);
    uint32_t x = 88172645u;
    for (const char* file : {"brisk.exe", "lumen.exe", "tallix.exe", "pagino.exe"}) {
      leave_nothing::remove_at_end(std::string(files_path) + "/" + file);
      for (auto& b : data) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<uint8_t>(x >> 7);
      }
      std::FILE* f = std::fopen((std::string(files_path) + "/" + file).c_str(), "wb");
      if (f == nullptr || std::fwrite(data.data(), 1, data.size(), f) != data.size()) std::abort();
      std::fclose(f);
    }
    return true;
  }();
  return made ? files_path : nullptr;
}

void run_command(benchmark::State& state, const std::string& command, int worst_status) {
  const std::string line = std::string("cd '") + files_dir() + "' && " + command;
  for (auto _ : state) {
    // The checker finds these files BAD: status 1 says so, and still means it ran.
    const int status = std::system(line.c_str());
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) > worst_status) {
      fail_benchmark(state, "failed: " + command);
      break;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (64ll << 20));
}

void BM_sentra_four_16MiB_files(benchmark::State& state) {
  run_command(state, std::string("'") + SENTRA_EXE + "' >/dev/null 2>&1", 1);
}

void BM_cksum_four_16MiB_files(benchmark::State& state) {
  run_command(state, "cksum brisk.exe lumen.exe tallix.exe pagino.exe >/dev/null", 0);
}

BENCHMARK(BM_sentra_four_16MiB_files)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_cksum_four_16MiB_files)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN_FAILING()
