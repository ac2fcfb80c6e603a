// Reading DOS text: CR LF, lone CRs, Ctrl-Z, NUL bytes, long lines and the buffer's edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/dos/dos_file.h"
#include "platform/dos/dos_stream.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::string_literals;

// Every line that dos_fgets gives with buffer size n until it gives 0.
std::vector<std::string> read_lines(const std::string& path, const char* mode, int n) {
  std::vector<std::string> lines;
  dos_file* f = dos_fopen(path.c_str(), mode);
  if (f == nullptr) return {"<cannot open>"};
  std::vector<char> buf(static_cast<size_t>(n) + 1, '#');
  for (int count; (count = dos_fgets(buf.data(), n, f)) > 0;) {
    EXPECT_LE(count, n - 1);
    EXPECT_EQ(buf[static_cast<size_t>(count)], 0) << "the line ends with a NUL";
    lines.emplace_back(buf.data(), static_cast<size_t>(count));
  }
  EXPECT_EQ(dos_ferror(f), 0);
  EXPECT_EQ(dos_fclose(f), 0);
  return lines;
}

// The same lines read in place, as the printer reads them: a line that stands whole in the
// read-ahead text is taken from dos_text_peek, any other through dos_fgets_view.
std::vector<std::string> read_lines_in_place(const std::string& path, const char* mode, int n) {
  std::vector<std::string> lines;
  dos_file* f = dos_fopen(path.c_str(), mode);
  if (f == nullptr) return {"<cannot open>"};
  const size_t limit = static_cast<size_t>(n) - 1;
  for (;;) {
    const char* text = nullptr;
    const size_t size = dos_text_peek(f, &text);
    const void* lf = size > 0 ? memchr(text, '\n', std::min(size, limit)) : nullptr;
    if (lf != nullptr || size >= limit) {
      const size_t length =
          lf != nullptr ? static_cast<size_t>(static_cast<const char*>(lf) - text) + 1 : limit;
      lines.emplace_back(text, length);
      dos_text_skip(f, length);
      continue;
    }
    const char* line = nullptr;
    const int count = dos_fgets_view(f, n, &line);
    if (count <= 0) break;
    EXPECT_LE(count, n - 1);
    lines.emplace_back(line, static_cast<size_t>(count));
  }
  EXPECT_EQ(dos_ferror(f), 0);
  EXPECT_EQ(dos_fclose(f), 0);
  return lines;
}

struct read_case {
  const char* what;
  std::string raw;
  const char* mode;
  int n;
  std::vector<std::string> lines;
};

void PrintTo(const read_case& c, std::ostream* os) {
  *os << c.what;
}

class TextRead : public ::testing::TestWithParam<read_case> {};

TEST_P(TextRead, GivesTheLines) {
  const read_case& c = GetParam();
  temp_dir dir;
  write_bytes(dir.path("in.txt"), c.raw);
  EXPECT_EQ(read_lines(dir.path("in.txt"), c.mode, c.n), c.lines) << c.what;
  if (std::string(c.mode).find('b') == std::string::npos && c.n >= 2 && c.n <= DOS_VIEW_LIMIT) {
    EXPECT_EQ(read_lines_in_place(dir.path("in.txt"), c.mode, c.n), c.lines)
        << c.what << ", in place";
  }
}

const size_t edge = dos_file::BUFFER_SIZE - 1;  // the last byte of the first buffer fill
const std::string fill(edge, 'a');

INSTANTIATE_TEST_SUITE_P(
    Cases, TextRead,
    ::testing::Values(
        read_case{"CR LF is one line feed", "one\r\ntwo\r\n", "r", 80, {"one\n", "two\n"}},
        read_case{"a bare LF stays", "one\ntwo", "rt", 80, {"one\n", "two"}},
        read_case{"a lone CR stays a CR", "a\rb\r\n", "r", 80, {"a\rb\n"}},
        read_case{"CR CR LF keeps the first CR", "a\r\r\nb", "r", 80, {"a\r\n", "b"}},
        read_case{"a CR at the end of the file stays", "end\r", "r", 80, {"end\r"}},
        read_case{"LF CR: the CR begins the next line", "a\n\rb", "r", 80, {"a\n", "\rb"}},
        read_case{"Ctrl-Z ends the text", "one\r\ntw\x1Ao\r\nthree\r\n", "r", 80, {"one\n", "tw"}},
        read_case{"Ctrl-Z at the start: no text", "\x1A\r\nmore", "r", 80, {}},
        read_case{"CR before Ctrl-Z stays", "a\r\x1A\n", "r", 80, {"a\r"}},
        read_case{"NUL bytes survive", "a\0b\r\n\0\r\n"s, "r", 80, {"a\0b\n"s, "\0\n"s}},
        read_case{
            "a long line is split at n-1", "abcdefg\r\nh", "r", 4, {"abc", "def", "g\n", "h"}},
        read_case{"CR LF right after a split", "abc\r\nd", "r", 4, {"abc", "\n", "d"}},
        read_case{"n of 2 gives one char a call", "ab\r\n", "r", 2, {"a", "b", "\n"}},
        read_case{
            "binary keeps CR LF and Ctrl-Z", "a\r\nb\x1A\rc", "rb", 80, {"a\r\n", "b\x1A\rc"}},
        read_case{"CR LF across the buffer's edge",
                  fill + "\r\nxyz\r\n",
                  "r",
                  200000,
                  {fill + "\n", "xyz\n"}},
        read_case{"lone CR at the buffer's edge", fill + "\rb\r\n", "r", 200000, {fill + "\rb\n"}},
        read_case{"CR at the edge is the last byte", fill + "\r", "r", 200000, {fill + "\r"}},
        read_case{"Ctrl-Z after the buffer's edge", fill + "\r\x1A\n", "r", 200000, {fill + "\r"}},
        read_case{"lines of many buffers",
                  std::string(3 * edge, 'b') + "\r\n",
                  "r",
                  300000,
                  {std::string(3 * edge, 'b') + "\n"}},
        read_case{"a last line without a line feed, longer than what came before it",
                  "x\ntail",
                  "r",
                  80,
                  {"x\n", "tail"}},
        read_case{"an empty file", "", "r", 80, {}}));

TEST(TextReadEnd, ReadsAfterCtrlZKeepGivingNothing) {
  temp_dir dir;
  write_bytes(dir.path("z.txt"),
              "a\x1A"
              "b\r\nc\r\n");
  dos_file* f = dos_fopen(dir.path("z.txt").c_str(), "r");
  ASSERT_NE(f, nullptr);
  char buf[16];
  EXPECT_EQ(dos_fgets(buf, sizeof buf, f), 1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(dos_fgets(buf, sizeof buf, f), 0);
  EXPECT_EQ(dos_fclose(f), 0);
}

TEST(TextReadEnd, TooSmallABufferGivesNothing) {
  temp_dir dir;
  write_bytes(dir.path("t.txt"), "abc\r\n");
  dos_file* f = dos_fopen(dir.path("t.txt").c_str(), "r");
  ASSERT_NE(f, nullptr);
  char buf[4] = "xyz";
  EXPECT_EQ(dos_fgets(buf, 1, f), 0);
  EXPECT_EQ(buf[0], 0);
  EXPECT_EQ(dos_fgets(buf, 0, f), 0);
  EXPECT_EQ(dos_fgets(buf, sizeof buf, f), 3) << "nothing was consumed";
  EXPECT_EQ(dos_fclose(f), 0);
}

}  // namespace

namespace {

// Text in which CR LF pairs, lone CRs and line ends fall on the buffer's edges, ending in a Ctrl-Z
// or not, and most often in a line without a line feed.
std::string edgy_text(std::mt19937& random, size_t size) {
  static const char alphabet[] = "abcdefghij\r\n\r\n\n\r";
  std::string text;
  while (text.size() < size) text += alphabet[random() % (sizeof alphabet - 1)];
  if (random() % 4 == 0) text += "\x1a tail";
  return text;
}

}  // namespace

// Read in place, lines are those of dos_fgets at every size, in every mixture of the two ways.
TEST(TextReadInPlace, GivesTheLinesOfTheCopyingReader) {
  std::mt19937 random(65535);
  temp_dir dir;
  const std::string path = dir.path("edgy.txt");
  for (int trial = 0; trial < 12; ++trial) {
    // Small files too: a last line near the front of the buffer is the one that moves onto itself.
    const size_t size = trial % 2 ? 3 * dos_file::BUFFER_SIZE + random() % 1000 : random() % 200;
    write_bytes(path, edgy_text(random, size));
    for (int n : {2, 3, 17, 256, DOS_VIEW_LIMIT}) {
      ASSERT_EQ(read_lines_in_place(path, "r", n), read_lines(path, "r", n))
          << "trial " << trial << ", n " << n;
    }
  }
}
