// Whole lines into a DOS text stream in one pass: what it takes is whole lines, written with
// CR LF exactly as dos_fwrite writes them, and the AVX2 way and the plain way take the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "platform/dos/dos_file.h"
#include "platform/dos/dos_stream.h"
#include "tests/support/temp_dir.h"

namespace {

// What dos_fwrite makes of the text between the same two lines: the reference.
std::string written_by_fwrite(const std::string& text) {
  temp_dir dir;
  const std::string path = dir.path("reference.txt");
  dos_file* f = dos_fopen(path.c_str(), "w");
  if (f == nullptr) return "<cannot open>";
  dos_fwrite("head\n", 5, f);
  dos_fwrite(text.data(), text.size(), f);
  dos_fwrite("tail\n", 5, f);
  dos_fclose(f);
  return read_bytes(path);
}

struct put_result {
  size_t taken = 0;
  size_t lines = 0;
  std::string file;  // the stream's file: "head", the lines, "tail", as DOS text
};

put_result put(bool avx2, const std::string& text, size_t most, size_t limit) {
  dos_lines_use_avx2(avx2);
  temp_dir dir;
  const std::string path = dir.path("out.txt");
  dos_file* f = dos_fopen(path.c_str(), "w");
  put_result result;
  if (f == nullptr) return result;
  dos_fwrite("head\n", 5, f);
  result.taken = dos_put_lines(f, text.data(), text.size(), most, limit, &result.lines);
  dos_fwrite("tail\n", 5, f);
  EXPECT_EQ(dos_fclose(f), 0);
  result.file = read_bytes(path);
  dos_lines_use_avx2(true);
  return result;
}

// Lines of random lengths about the limit and far below it, now and then a form feed.
std::string random_lines(std::mt19937& random, size_t size) {
  std::string text;
  while (text.size() < size) {
    const unsigned pick = random() % 100;
    size_t length = random() % 70;
    if (pick < 3) length = 200 + random() % 120;
    for (size_t i = 0; i < length; ++i) text += static_cast<char>('a' + random() % 26);
    if (pick == 3) text += '\f';
    if (pick == 4) text += '\r';
    text += '\n';
  }
  return text;
}

TEST(DosPutLines, TakesWholeLinesWrittenAsDosText) {
  std::mt19937 random(20261231);
  for (int trial = 0; trial < 200; ++trial) {
    const size_t size = trial % 4 == 0 ? random() % (3 * dos_file::BUFFER_SIZE) : random() % 4000;
    const std::string text = random_lines(random, size);
    const size_t most = trial % 3 == 0 ? SIZE_MAX : random() % 100;
    const size_t limit = 200 + random() % 100;
    const put_result plain = put(false, text, most, limit);
    const std::string taken = text.substr(0, plain.taken);
    ASSERT_TRUE(taken.empty() || taken.back() == '\n') << "trial " << trial;
    EXPECT_EQ(plain.lines, static_cast<size_t>(std::count(taken.begin(), taken.end(), '\n')));
    EXPECT_LE(plain.lines, most);
    EXPECT_EQ(taken.find('\f'), std::string::npos) << "trial " << trial;
    for (size_t start = 0; start < taken.size();) {
      const size_t lf = taken.find('\n', start);
      EXPECT_LT(lf - start, limit) << "trial " << trial;
      start = lf + 1;
    }
    ASSERT_TRUE(plain.file == written_by_fwrite(taken)) << "trial " << trial;
    const put_result avx2 = put(true, text, most, limit);
    EXPECT_EQ(avx2.taken, plain.taken) << "trial " << trial;
    EXPECT_EQ(avx2.lines, plain.lines) << "trial " << trial;
    EXPECT_TRUE(avx2.file == plain.file) << "trial " << trial;
  }
}

// Short lines without a form feed are taken up to the last blocks, which are left to the caller.
TEST(DosPutLines, TakesAllButTheLastBlocks) {
  std::string text;
  for (int n = 0; text.size() < 5 * dos_file::BUFFER_SIZE; ++n) text += std::to_string(n) + "\n";
  for (const bool avx2 : {false, true}) {
    const put_result result = put(avx2, text, SIZE_MAX, 255);
    EXPECT_GE(result.taken, text.size() - 256) << avx2;
    EXPECT_TRUE(result.file == written_by_fwrite(text.substr(0, result.taken)));
  }
}

TEST(DosPutLines, TakesNothingFromAStreamThatCannotTakeIt) {
  size_t lines = 7;
  EXPECT_EQ(dos_put_lines(nullptr, "a\n", 2, 1, 255, &lines), 0u);
  EXPECT_EQ(lines, 0u);
  dos_file* full = dos_fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  const std::string text(4 * dos_file::BUFFER_SIZE, '\n');
  dos_put_lines(full, text.data(), text.size(), SIZE_MAX, 255, &lines);
  EXPECT_NE(dos_ferror(full), 0) << "the failed write shows";
  EXPECT_EQ(dos_put_lines(full, text.data(), text.size(), SIZE_MAX, 255, &lines), 0u);
  EXPECT_NE(dos_fclose(full), 0);
}

}  // namespace
