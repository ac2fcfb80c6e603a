// libFuzzer target: print_file over any input text, with settings taken from the first bytes.
// Without the pause, the pages must be those of the plain reading of the rules, byte for byte.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "pagino/print.h"
#include "platform/dos/dos_file.h"
#include "tests/pagino/print_model.h"

namespace {

std::string work_dir;

std::string read_whole(const std::string& path) {
  std::string bytes;
  int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) std::abort();
  char chunk[65536];
  for (ssize_t n; (n = read(fd, chunk, sizeof chunk)) > 0;)
    bytes.append(chunk, static_cast<size_t>(n));
  close(fd);
  return bytes;
}

void write_whole(const std::string& path, const uint8_t* data, size_t size) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) std::abort();
  while (size > 0) {
    ssize_t done = write(fd, data, size);
    if (done <= 0) std::abort();
    data += done;
    size -= static_cast<size_t>(done);
  }
  close(fd);
}

// The answers at the pause prompt come from standard input, as at a console.
void feed_keys(const uint8_t* keys, size_t count) {
  std::string path = work_dir + "/keys";
  write_whole(path, keys, count);
  int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0 || dup2(fd, 0) < 0) std::abort();
  close(fd);
}

// Small ranges, negative values included, keep every page shape reachable in a short run.
void take_settings(const uint8_t* s) {
  page_length = static_cast<int16_t>(static_cast<int8_t>(s[0]));
  margin_lines = static_cast<int16_t>(static_cast<int8_t>(s[1]) / 8);
  left_margin = static_cast<int16_t>(s[2] % 48) - 8;
  start_line = static_cast<int16_t>(static_cast<int8_t>(s[3]));
  end_line = static_cast<int16_t>(static_cast<int8_t>(s[4]));
  pause_on = s[5] & 1;
  no_format = (s[5] >> 1) & 1;
  show_count = (s[5] >> 2) & 1;
  dos_lines_use_avx2(((s[5] >> 3) & 1) == 0);  // whole lines by AVX2 where there is one, or plain
}

}  // namespace

// The scratch folder lies under TMPDIR, where the run's caller looks for what it leaves.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern =
      std::string(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp") + "/pagino-fuzz-XXXXXX";
  // The folder goes when the run ends; a static string would be gone by then, so the path is
  // kept in a buffer of its own.
  static char made[4096];
  if (pattern.size() >= sizeof made) std::abort();
  std::memcpy(made, pattern.c_str(), pattern.size() + 1);
  if (mkdtemp(made) == nullptr) std::abort();
  work_dir = made;
  std::atexit([] { std::filesystem::remove_all(made); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t header = 8;
  if (size < header) return 0;
  pagino_reset_state();
  take_settings(data);
  feed_keys(data + 6, 2);

  std::string input = work_dir + "/input";
  write_whole(input, data + header, size - header);
  const std::string pages = work_dir + "/pages";
  dos_file* out = dos_fopen(pages.c_str(), "w");
  if (out == nullptr) std::abort();
  // Twice, so that what the first file leaves in last_char meets the second.
  print_file(input.c_str(), out);
  print_file(input.c_str(), out);
  dos_fclose(out);
  if (!pause_on) {
    const std::string text(reinterpret_cast<const char*>(data + header), size - header);
    const model_settings s = {page_length, margin_lines, left_margin,
                              start_line,  end_line,     no_format != 0};
    if (read_whole(pages) != model_pages({text, text}, s)) std::abort();
  }
  return 0;
}
