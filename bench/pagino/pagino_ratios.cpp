// pagino's figures side by side over a text file of 3 million lines (about 124 MB, in the page
// cache): -f (its counter writing every line's number to the error stream) beside the standard
// output led to a file, the standard output beside cat (into /dev/null, and into a file in
// memory, /dev/shm, where a write costs its copy and no disk), and beside pr -l66 -t. Prints each
// ratio with its goal; fails when a run fails or -f writes other bytes than the standard output.
// BENCH_SIZE=small: 300 000 lines.
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "bench/ratio_bench.h"

namespace {

// The scratch folder, removed at exit; a plain array, since a static string would be gone by
// the time the exit handler runs.
char dir_path[] = "/tmp/pagino-ratios-XXXXXX";
// Files in memory, so that the writes cost what the copy into the page cache costs and no disk.
char memory_path[] = "/dev/shm/pagino-ratios-XXXXXX";
std::string f_output, to_file, cat_to_memory, pagino_to_memory;

void make_input(const std::string& path, long lines) {
  static const char* const words[] = {"the", "quick", "brown", "fox",  "jumps", "over",  "lazy",
                                      "dog", "page",  "print", "line", "text",  "margin"};
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (f == nullptr) std::abort();
  uint32_t x = 2463534242u;
  auto next = [&x] {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
  };
  for (long n = 0; n < lines; ++n) {  // 7 digits and 3 to 10 words: 42 bytes a line on average
    std::fprintf(f, "%07ld", n);
    for (uint32_t w = 3 + next() % 8; w > 0; --w) std::fprintf(f, " %s", words[next() % 13]);
    std::fputc('\n', f);
  }
  if (std::fclose(f) != 0) std::abort();
}

std::string whole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

int main() {
  if (mkdtemp(dir_path) == nullptr) return 1;
  if (mkdtemp(memory_path) == nullptr) return 1;
  std::atexit([] {
    std::filesystem::remove_all(dir_path);
    std::filesystem::remove_all(memory_path);
  });
  const std::string dir = dir_path;
  const std::string input = dir + "/big.txt";
  to_file = dir + "/out.txt";
  f_output = dir + "/pages.prn";
  cat_to_memory = std::string(memory_path) + "/cat.txt";
  pagino_to_memory = std::string(memory_path) + "/pages.txt";
  const long lines = bench_small() ? 300000 : 3000000;
  make_input(input, lines);
  struct stat st {};
  stat(input.c_str(), &st);
  std::printf("pagino over %ld lines, %.1f MB, page-cached; medians of interleaved runs\n", lines,
              static_cast<double>(st.st_size) / 1e6);

  std::vector<contender> runs = {
      command("cat", {CAT_EXE, input}),
      command("pagino > /dev/null", {PAGINO_EXE, input}),
      command("pagino > out.txt", {PAGINO_EXE, input}, to_file),
      command("pagino -fout.txt", {PAGINO_EXE, "-f" + f_output, input}),
      command("pr -l66 -t > /dev/null", {PR_EXE, "-l66", "-t", input}),
      command("cat > memory file", {CAT_EXE, input}, cat_to_memory),
      command("pagino > memory file", {PAGINO_EXE, input}, pagino_to_memory),
  };
  // A new file each time for both (and for -f no question): emptying the last one's pages
  // would cost the one that opens it.
  runs[2].before = [] { unlink(to_file.c_str()); };
  runs[3].before = [] { unlink(f_output.c_str()); };
  runs[5].before = [] { unlink(cat_to_memory.c_str()); };
  runs[6].before = [] { unlink(pagino_to_memory.c_str()); };
  run_once(runs[0]);  // the input into the page cache
  if (!run_rounds(runs, bench_small() ? 5 : 9)) return 1;
  if (whole(f_output) != whole(to_file)) {
    std::fprintf(stderr, "pagino -f wrote other bytes than its standard output\n");
    return 1;
  }
  const double cat = median(runs[0].seconds), null = median(runs[1].seconds),
               file = median(runs[2].seconds), f = median(runs[3].seconds),
               pr = median(runs[4].seconds), cat_memory = median(runs[5].seconds),
               pagino_memory = median(runs[6].seconds);
  report_ratio("pagino -fout.txt vs pagino > out.txt", f, file, 1.10, true);
  report_ratio("pagino > /dev/null vs cat > /dev/null", null, cat, 2.0, true);
  report_ratio("pr -l66 -t vs pagino (both > /dev/null)", pr, null, 10.0, false);
  report_ratio("pagino vs cat (both > a file in /dev/shm)", pagino_memory, cat_memory, 1.25, true);
  return 0;
}
