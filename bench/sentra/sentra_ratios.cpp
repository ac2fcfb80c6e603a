// sentra beside cksum over four files of 256 MiB (in the page cache), and what the checker's own
// reads cost: the same four files read in its 8191-byte blocks by read(2) itself and through the
// DOS handles that sentra reads by (which read ahead), alone and with its percentage written once
// a block in a write each (to /dev/null, unbuffered as the standard error is; sentra gathers the
// writes of the blocks that come within 50 ms), and the check words
// alone over one block that stays in the cache, for every way this processor can take them.
// Prints the ratios; fails when a run fails. BENCH_SIZE=small: four files of 32 MiB.
#include <cinttypes>
#include <cstdint>
#include <filesystem>

#include "bench/ratio_bench.h"
#include "platform/dos/dos_file.h"
#include "sentra/checkwords.h"

namespace {

char dir_path[] = "/tmp/sentra-ratios-XXXXXX";
const char* const FILES[] = {"brisk.exe", "lumen.exe", "tallix.exe", "pagino.exe"};
constexpr size_t BLOCK = 8191;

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

// The four files read in the checker's blocks, by read(2) itself or through the DOS handles
// (which read ahead); with a console, the percentage once a block.
double read_in_blocks(const std::string& dir, std::FILE* console, bool through_handles) {
  static uint8_t block[BLOCK];
  const double start = seconds_now();
  for (const char* name : FILES) {
    const std::string path = dir + "/" + name;
    const int fd = through_handles ? dos_open_read(path.c_str()) : open(path.c_str(), O_RDONLY);
    if (fd < 0) std::abort();
    uint64_t done = 0;
    for (long n; (n = through_handles ? dos_read(fd, block, BLOCK) : read(fd, block, BLOCK)) > 0;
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

// The words alone over one cached block, as many times as the four files have blocks.
double words_alone(crc_engine engine, size_t bytes) {
  static uint8_t block[BLOCK];
  for (size_t i = 0; i < BLOCK; ++i) block[i] = static_cast<uint8_t>(i * 131u + 7u);
  crc_use_engine(engine);
  check_words words = {0, 0xFFFFFFFFu, 0xFFFFu};
  const double start = seconds_now();
  for (size_t done = 0; done < bytes; done += BLOCK)
    update_check_words(block, static_cast<int16_t>(BLOCK), words);
  const double took = seconds_now() - start;
  if (words.crc32 == 1) std::printf(" ");  // keeps the loop
  crc_use_engine(crc_best_engine());
  return took;
}

}  // namespace

int main() {
  if (mkdtemp(dir_path) == nullptr) return 1;
  std::atexit([] { std::filesystem::remove_all(dir_path); });
  const std::string dir = dir_path;
  const size_t file_bytes = (bench_small() ? 32u : 256u) << 20;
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
  run_once(runs[1]);  // the files into the page cache
  std::FILE* console = std::fopen("/dev/null", "w");
  if (console == nullptr) return 1;
  std::setvbuf(console, nullptr, _IONBF, 0);
  std::vector<double> straight_reads, reads, reads_and_percentage;
  const int rounds = bench_small() ? 5 : 7;
  for (int round = 0; round < rounds; ++round) {
    if (!run_rounds(runs, 1)) return 1;
    straight_reads.push_back(read_in_blocks(dir, nullptr, false));
    reads.push_back(read_in_blocks(dir, nullptr, true));
    reads_and_percentage.push_back(read_in_blocks(dir, console, true));
  }
  std::fclose(console);
  const double s = median(runs[0].seconds), c = median(runs[1].seconds);
  report_ratio("sentra vs cksum", s, c, 1.0, true);
  std::printf("%-44s %9.1f ms  (%.2fx cksum)\n", "8191-byte blocks by read(2) itself",
              median(straight_reads) * 1e3, median(straight_reads) / c);
  std::printf("%-44s %9.1f ms  (%.2fx cksum)\n", "its reads alone, through the DOS handles",
              median(reads) * 1e3, median(reads) / c);
  std::printf("%-44s %9.1f ms  (%.2fx cksum)\n", "and the percentage once a block, a write each",
              median(reads_and_percentage) * 1e3, median(reads_and_percentage) / c);
  static const char* const names[] = {"tables", "PCLMULQDQ", "VPCLMULQDQ"};
  build_crc_tables();
  for (crc_engine e : {CRC_ENGINE_TABLES, CRC_ENGINE_PCLMUL, CRC_ENGINE_VPCLMUL}) {
    if (!crc_engine_usable(e)) continue;
    const double took = words_alone(e, static_cast<size_t>(total));
    std::printf("the words alone by %-25s %9.1f ms  (%.1f GB/s)\n", names[e], took * 1e3,
                total / took / 1e9);
  }
  return 0;
}
