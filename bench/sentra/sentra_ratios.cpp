// sentra over four files of 64 MiB (in the page cache) beside only reading them (dd in blocks of
// 256 KiB, the four files one after another) and beside cksum over the same four, whole runs in
// interleaved rounds compared by their medians; then what the checker's own reads cost (the four
// files in 8191-byte blocks by read(2) itself, through the DOS handles that read ahead, and in
// sentra's pieces of 33 blocks straight into one buffer) and what the check words cost alone,
// over one block that stays in the L1 cache and over a buffer larger than every cache, for every
// way this processor can take them. Prints the ratios; fails when a run fails.
// BENCH_SIZE=small: four files of 16 MiB.
#include <cinttypes>
#include <cstdint>
#include <vector>

#include "bench/leave_nothing.h"
#include "bench/ratio_bench.h"
#include "platform/dos/dos_file.h"
#include "sentra/checkwords.h"

namespace {

char dir_path[] = "/tmp/sentra-ratios-XXXXXX";
const char* const FILES[] = {"brisk.exe", "lumen.exe", "tallix.exe", "pagino.exe"};
constexpr size_t BLOCK = 8191;
constexpr size_t PIECE = 33 * BLOCK;  // sentra's piece: BLOCKS_PER_PIECE blocks

void make_files(const std::string& dir, size_t bytes) {
  std::vector<uint8_t> data(bytes);
  uint64_t x = 88172645463325252u;
  for (const char* name : FILES) {
    for (size_t i = 0; i + 8 <= data.size(); i += 8) {
      x ^= x << 13;
      x ^= x >> 7;
      x ^= x << 17;
      std::memcpy(&data[i], &x, 8);
    }
    std::FILE* f = std::fopen((dir + "/" + name).c_str(), "wb");
    if (f == nullptr || std::fwrite(data.data(), 1, data.size(), f) != data.size()) std::abort();
    if (std::fclose(f) != 0) std::abort();
  }
}

// The four files read in blocks of the size, by read(2) itself or through the DOS handles (which
// read ahead); with a console, the percentage once a block.
double read_in_blocks(const std::string& dir, size_t block_size, std::FILE* console,
                      bool through_handles) {
  static std::vector<uint8_t> block;
  block.resize(block_size);
  const double start = seconds_now();
  for (const char* name : FILES) {
    const std::string path = dir + "/" + name;
    const int fd = through_handles ? dos_open_read(path.c_str()) : open(path.c_str(), O_RDONLY);
    if (fd < 0) std::abort();
    uint64_t done = 0;
    for (long n; (n = through_handles ? dos_read(fd, block.data(), block_size)
                                      : read(fd, block.data(), block_size)) > 0;
         done += static_cast<uint64_t>(n)) {
      if (console != nullptr)
        std::fprintf(console, "\b\b\b\b%%%3" PRIu64, done * 100 / (done + BLOCK));
    }
    if (through_handles) {
      dos_close(fd);
    } else {
      close(fd);
    }
  }
  return seconds_now() - start;
}

// The words alone over one block, fed pieces of the size, as many bytes as the four files hold.
// A block of 8191 bytes stays in the L1 cache: what the fold can do at best. A buffer larger
// than every cache comes from memory, as a file's bytes do once read.
double words_alone(crc_engine engine, const std::vector<uint8_t>& data, size_t piece,
                   size_t bytes) {
  crc_use_engine(engine);
  check_words words = {0, 0xFFFFFFFFu, 0xFFFFu};
  const double start = seconds_now();
  for (size_t done = 0; done < bytes;) {
    for (size_t at = 0; at + piece <= data.size() && done < bytes; at += piece, done += piece)
      update_check_words_over(data.data() + at, piece, words);
  }
  const double took = seconds_now() - start;
  if (words.crc32 == 1) std::printf(" ");  // keeps the loop
  crc_use_engine(crc_best_engine());
  return took;
}

std::vector<uint8_t> sample(size_t bytes) {
  std::vector<uint8_t> data(bytes);
  for (size_t i = 0; i < bytes; ++i) data[i] = static_cast<uint8_t>(i * 131u + 7u);
  return data;
}

void print_figure(const char* what, double seconds, double cksum) {
  std::printf("%-58s %9.1f ms  (%.2fx cksum)\n", what, seconds * 1e3, seconds / cksum);
}

}  // namespace

int main() {
  if (mkdtemp(dir_path) == nullptr) return 1;
  const std::string dir = dir_path;
  leave_nothing::remove_at_end(dir);
  for (const char* name : FILES) leave_nothing::remove_at_end(dir + "/" + name);
  const size_t file_bytes = (bench_small() ? 16u : 64u) << 20;
  make_files(dir, file_bytes);
  const double total = 4.0 * static_cast<double>(file_bytes);
  std::printf("sentra over 4 files of %zu MiB, page-cached; medians of interleaved runs\n",
              file_bytes >> 20);

  // The checker finds these files BAD: status 1 says so, and still means it ran.
  contender sentra = command("sentra", {SENTRA_EXE});
  sentra.worst_status = 1;
  contender cksum = command("cksum", {CKSUM_EXE, FILES[0], FILES[1], FILES[2], FILES[3]});
  sentra.dir = cksum.dir = dir;
  std::vector<contender> runs = {sentra, cksum};
  // dd reads one file a run: the four runs of a round count as one reading of the four.
  std::vector<contender> dd;
  for (const char* name : FILES) {
    dd.push_back(command(
        "dd", {DD_EXE, std::string("if=") + name, "of=/dev/null", "bs=256K", "status=none"}));
    dd.back().dir = dir;
  }
  run_once(runs[1]);  // the files into the page cache
  std::FILE* console = std::fopen("/dev/null", "w");
  if (console == nullptr) return 1;
  std::setvbuf(console, nullptr, _IONBF, 0);
  std::vector<double> reading, straight_reads, reads, pieces, reads_and_percentage;
  const int rounds = bench_small() ? 5 : 9;
  for (int round = 0; round < rounds; ++round) {
    if (!run_rounds(runs, 1)) return 1;
    double dd_round = 0;
    for (contender& one : dd) {
      const double took = run_once(one);
      if (took < 0) return 1;
      dd_round += took;
    }
    reading.push_back(dd_round);
    straight_reads.push_back(read_in_blocks(dir, BLOCK, nullptr, false));
    reads.push_back(read_in_blocks(dir, BLOCK, nullptr, true));
    pieces.push_back(read_in_blocks(dir, PIECE, nullptr, true));
    reads_and_percentage.push_back(read_in_blocks(dir, BLOCK, console, true));
  }
  std::fclose(console);
  const double s = median(runs[0].seconds), c = median(runs[1].seconds);
  report_ratio("sentra vs reading them (dd, 256 KiB blocks)", s, median(reading), 1.3, true);
  report_ratio("sentra vs cksum", s, c, 1.0, true);
  print_figure("8191-byte blocks by read(2) itself", median(straight_reads), c);
  print_figure("8191-byte blocks through the DOS handles", median(reads), c);
  print_figure("sentra's reads: 33 blocks at a time, straight in", median(pieces), c);
  print_figure("8191-byte blocks and the percentage, a write each", median(reads_and_percentage),
               c);
  static const char* const names[] = {"tables", "PCLMULQDQ", "VPCLMULQDQ", "AVX-512 VPCLMULQDQ"};
  build_crc_tables();
  const std::vector<uint8_t> one_block = sample(BLOCK), beyond_caches = sample(256u << 20);
  for (crc_engine e :
       {CRC_ENGINE_TABLES, CRC_ENGINE_PCLMUL, CRC_ENGINE_VPCLMUL, CRC_ENGINE_VPCLMUL512}) {
    if (!crc_engine_usable(e)) continue;
    const double in_l1 = words_alone(e, one_block, BLOCK, static_cast<size_t>(total));
    const double from_memory = words_alone(e, beyond_caches, PIECE, static_cast<size_t>(total));
    std::printf("the words by %-18s over one 8191-byte block in L1 cache %9.1f ms  (%.1f GB/s)\n",
                names[e], in_l1 * 1e3, total / in_l1 / 1e9);
    std::printf("the words by %-18s from memory, in pieces of 33 blocks  %9.1f ms  (%.1f GB/s)\n",
                names[e], from_memory * 1e3, total / from_memory / 1e9);
  }
  return 0;
}
