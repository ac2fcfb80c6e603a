// DOS text streams against the C library's streams on the same multi-megabyte file of lines.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/dos/dos_file.h"

namespace {

constexpr size_t line_count = 200000;  // about 12 MB of lines of 10 to 110 characters

// The lines, each ending in a line feed, with lengths that wander as a real text's do.
const std::vector<std::string>& sample_lines() {
  // Built once, on the first call, and shared from then on, so the benchmarks all work on
  // identical text.
  static const std::vector<std::string> lines = [] {
    std::vector<std::string> out;
    unsigned seed = 12345;
    for (size_t i = 0; i < line_count; ++i) {
      // The fixed seed gives the same sequence on every run, and unsigned arithmetic wraps without
      // undefined behaviour. The length comes from the upper half because the low bits of such a
      // generator repeat after short periods.
      seed = seed * 1103515245u + 12345u;
      // 10 to 109 characters before the line feed; even with CR LF the longest line is 111 bytes,
      // so it fits the readers' 256-byte buffers whole.
      std::string line(10 + (seed >> 16) % 100, 'x');
      // Every seventh character becomes a letter: j = 0, 7, 14, 21, 28 give a, h, o, v, c.
      for (size_t j = 0; j < line.size(); j += 7) line[j] = static_cast<char>('a' + j % 26);
      out.push_back(line + "\n");
    }
    return out;
  }();
  return lines;
}

// Counts one byte per line end, so for the CR LF input file it is line_count bytes below the size
// on disk. Both readers report against this same figure, which keeps their rates comparable.
size_t text_bytes() {
  size_t n = 0;
  for (const std::string& line : sample_lines()) n += line.size();
  return n;
}

// The process id in the name keeps benchmark processes running at the same time off each other's
// files.
std::string scratch_path(const char* name) {
  const char* dir = getenv("TMPDIR");
  return std::string(dir != nullptr ? dir : "/tmp") + "/" + name + "." + std::to_string(getpid());
}

// The file that the read benchmarks read: DOS text, CR LF line ends.
const std::string& dos_text_file() {
  static const std::string path = [] {
    std::string p = scratch_path("dos_text_bench_in");
    FILE* f = fopen(p.c_str(), "wb");
    for (const std::string& line : sample_lines()) {
      // Leaves off the stored line feed, since the CR LF pair written next takes its place.
      fwrite(line.data(), 1, line.size() - 1, f);
      fwrite("\r\n", 1, 2, f);
    }
    fclose(f);
    return p;
  }();
  return path;
}

void ReadDosFgets(benchmark::State& state) {
  char buf[256];
  for (auto _ : state) {
    dos_file* f = dos_fopen(dos_text_file().c_str(), "r");
    size_t total = 0;
    // Adds up the returned counts and stops at the first result that is zero or negative.
    for (int n; (n = dos_fgets(buf, sizeof buf, f)) > 0;) total += static_cast<size_t>(n);
    dos_fclose(f);
    benchmark::DoNotOptimize(total);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text_bytes()));
}

void ReadCFgets(benchmark::State& state) {
  char buf[256];
  for (auto _ : state) {
    FILE* f = fopen(dos_text_file().c_str(), "r");
    // fgets returns a pointer rather than a length, so this loop counts lines; the count only
    // gives DoNotOptimize a result to keep.
    size_t lines = 0;
    while (fgets(buf, sizeof buf, f) != nullptr) ++lines;
    fclose(f);
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text_bytes()));
}

void WriteDosFwrite(benchmark::State& state) {
  std::string path = scratch_path("dos_text_bench_out");
  for (auto _ : state) {
    dos_file* f = dos_fopen(path.c_str(), "w");
    for (const std::string& line : sample_lines()) dos_fwrite(line.data(), line.size(), f);
    dos_fclose(f);
  }
  unlink(path.c_str());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text_bytes()));
}

void WriteCFwrite(benchmark::State& state) {
  std::string path = scratch_path("c_text_bench_out");
  for (auto _ : state) {
    FILE* f = fopen(path.c_str(), "w");
    for (const std::string& line : sample_lines()) fwrite(line.data(), 1, line.size(), f);
    // Closing inside the timed loop charges the flush of the last buffered bytes to the iteration.
    fclose(f);
  }
  unlink(path.c_str());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text_bytes()));
}

void WriteDosFprintf(benchmark::State& state) {
  std::string path = scratch_path("dos_text_bench_fmt");
  for (auto _ : state) {
    dos_file* f = dos_fopen(path.c_str(), "w");
    // The line goes in as an argument, so the formatter has a %s to expand on every call.
    for (const std::string& line : sample_lines()) dos_fprintf(f, "%s", line.c_str());
    dos_fclose(f);
  }
  unlink(path.c_str());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text_bytes()));
}

void WriteCFprintf(benchmark::State& state) {
  std::string path = scratch_path("c_text_bench_fmt");
  for (auto _ : state) {
    FILE* f = fopen(path.c_str(), "w");
    for (const std::string& line : sample_lines()) fprintf(f, "%s", line.c_str());
    fclose(f);
  }
  unlink(path.c_str());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text_bytes()));
}

BENCHMARK(ReadDosFgets)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadCFgets)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteDosFwrite)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteCFwrite)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteDosFprintf)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteCFprintf)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Must follow the runs, as both readers share this file. When a filter skipped them both, this
  // call first creates the file, then removes it.
  unlink(dos_text_file().c_str());
  return 0;
}
