// Writing DOS text: every line feed as CR LF, formatted output of any length, and round trips.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>

#include "platform/dos/dos_file.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::string_literals;

// Writes text through a DOS stream and compares the raw bytes on disk with what is expected: in
// text mode a CR goes before each line feed, in binary mode nothing changes. The short cases share
// one helper, while the larger tests build their input in loops to cross the buffer's edges. Later
// tests mix reading and writing on one stream, where both directions share a position. The bytes
// are read after dos_fclose, since until then part of them may still be in the buffer.
std::string written(const char* mode, const std::string& text) {
  temp_dir dir;
  std::string path = dir.path("out.txt");
  dos_file* f = dos_fopen(path.c_str(), mode);
  if (f == nullptr) return "<cannot open>";
  // The result counts the characters given, not the bytes stored: "a\nb" returns 3 though 4 bytes
  // reach the file.
  EXPECT_EQ(dos_fwrite(text.data(), text.size(), f), static_cast<long>(text.size()));
  EXPECT_EQ(dos_fclose(f), 0);
  return read_bytes(path);
}

struct write_case {
  const char* mode;
  std::string text;
  std::string raw;
};

// PrintToString escapes control characters, so a failing case shows its CRs and NULs readably.
void PrintTo(const write_case& c, std::ostream* os) {
  *os << c.mode << " " << ::testing::PrintToString(c.text);
}

class TextWrite : public ::testing::TestWithParam<write_case> {};

TEST_P(TextWrite, PutsTheBytes) {
  EXPECT_EQ(written(GetParam().mode, GetParam().text), GetParam().raw);
}

// An existing CR is not taken as half of a pair: "a\r\n" becomes "a\r\r\n". The s suffix keeps the
// text beyond its NUL, which a plain literal would cut off.
INSTANTIATE_TEST_SUITE_P(Cases, TextWrite,
                         ::testing::Values(write_case{"w", "a\nb", "a\r\nb"},
                                           write_case{"wt", "\n\n", "\r\n\r\n"},
                                           write_case{"w", "a\r\n", "a\r\r\n"},
                                           write_case{"w", "x\0y\x1A\x0C\n"s, "x\0y\x1A\x0C\r\n"s},
                                           write_case{"wb", "a\nb\r\n", "a\nb\r\n"},
                                           write_case{"w", "", ""}));

TEST(TextWriteBig, ManyBuffersOfLinesTranslateAndReadBack) {
  std::string text;
  for (int i = 0; i < 40000; ++i) text += "line " + std::to_string(i) + (i % 7 ? "\n" : "\0\n"s);
  temp_dir dir;
  std::string path = dir.path("big.txt");
  dos_file* out = dos_fopen(path.c_str(), "w");
  ASSERT_NE(out, nullptr);
  ASSERT_EQ(dos_fwrite(text.data(), text.size(), out), static_cast<long>(text.size()));
  ASSERT_EQ(dos_fclose(out), 0);

  std::string raw = read_bytes(path);
  // There is one line feed per line, so translation adds exactly 40000 CRs.
  EXPECT_EQ(raw.size(), text.size() + 40000);
  dos_file* in = dos_fopen(path.c_str(), "r");
  ASSERT_NE(in, nullptr);
  std::string back;
  char buf[64];
  // The count is used for the append, because a string length would stop at the NULs inside the
  // lines.
  for (int n; (n = dos_fgets(buf, sizeof buf, in)) > 0;) back.append(buf, static_cast<size_t>(n));
  EXPECT_EQ(dos_fclose(in), 0);
  // Compared inside EXPECT_TRUE so that a mismatch does not print both huge strings.
  EXPECT_TRUE(back == text);
}

// Lines of every length around the 64-byte blocks and the buffer's end, in writes of random
// sizes: each line feed becomes CR LF and nothing else changes.
TEST(TextWriteBig, LinesOfEveryLengthInWritesOfAnySize) {
  // The fixed seed gives the same lines and write sizes on every run, so a failure can be
  // repeated.
  std::mt19937 random(64);
  std::string text, expected;
  while (text.size() < 300000) {
    // Most lengths are 0 to 69, on both sides of a 64-byte block; about one in eight ranges up to
    // 299 and spans several blocks.
    const size_t length = random() % 8 == 0 ? random() % 300 : random() % 70;
    // The characters run from code 33 to 122, so no CR, line feed or Ctrl-Z slips in by chance.
    for (size_t i = 0; i < length; ++i) text += static_cast<char>('!' + random() % 90);
    expected += text.substr(text.size() - length);
    // About one piece in ten gets no line feed and joins the next, which makes longer lines and
    // may leave the last one open.
    if (random() % 10 != 0) {
      text += '\n';
      expected += "\r\n";
    }
  }
  temp_dir dir;
  std::string path = dir.path("lines.txt");
  dos_file* out = dos_fopen(path.c_str(), "w");
  ASSERT_NE(out, nullptr);
  for (size_t at = 0; at < text.size();) {
    // The size can come out as 0. Such a write must return 0, and the loop then simply draws
    // again.
    const size_t n = std::min<size_t>(text.size() - at, random() % 5000);
    ASSERT_EQ(dos_fwrite(text.data() + at, n, out), static_cast<long>(n));
    at += n;
  }
  ASSERT_EQ(dos_fclose(out), 0);
  EXPECT_TRUE(read_bytes(path) == expected);
}

TEST(TextWriteFormat, LongOutputIsNotCut) {
  temp_dir dir;
  std::string path = dir.path("fmt.txt");
  std::string word(5000, 'w');
  dos_file* f = dos_fopen(path.c_str(), "w+t");
  ASSERT_NE(f, nullptr);
  // 5000 letters, the bar, two digits and the line feed make 5004; the added CR is not counted.
  EXPECT_EQ(dos_fprintf(f, "%s|%d\n", word.c_str(), 42), 5004);
  EXPECT_EQ(dos_fprintf(f, "%s\n", "9.0000"), 7);
  EXPECT_EQ(dos_fputc('\n', f), '\n');
  // The value is cut to its low byte, and the result is that byte as 255, not as a negative number
  // that would look like an error.
  EXPECT_EQ(dos_fputc(0x1FF, f), 0xFF);
  EXPECT_EQ(dos_fclose(f), 0);
  EXPECT_EQ(read_bytes(path), word + "|42\r\n9.0000\r\n\r\n\xFF");
}

TEST(TextWritePlus, WrittenTextReadsBackAfterASeek) {
  temp_dir dir;
  std::string path = dir.path("rw.txt");
  dos_file* f = dos_fopen(path.c_str(), "w+");
  ASSERT_NE(f, nullptr);
  dos_fprintf(f, "first\nsecond\n");
  char buf[32];
  EXPECT_EQ(dos_fgets(buf, sizeof buf, f), 0) << "at the end of what was written";
  // Reading and writing share one position, which stood at the end after the write, so the text
  // can be read only after going back.
  ASSERT_EQ(dos_fseek(f, 0, SEEK_SET), 0);
  // "first" and its line feed make 6; the CR stored in the file is dropped on reading.
  EXPECT_EQ(dos_fgets(buf, sizeof buf, f), 6);
  EXPECT_STREQ(buf, "first\n");
  EXPECT_EQ(dos_fclose(f), 0);
}

TEST(TextWritePlus, AWriteAfterAReadLandsWhereReadingStopped) {
  temp_dir dir;
  std::string path = dir.path("rp.txt");
  write_bytes(path, "one\r\ntwo\r\nthree\r\n");
  dos_file* f = dos_fopen(path.c_str(), "r+");
  ASSERT_NE(f, nullptr);
  char buf[32];
  EXPECT_EQ(dos_fgets(buf, sizeof buf, f), 4);
  // The stream has read ahead of the line it gave out, so the write must go to offset 5, where
  // "two" begins, and not to where the descriptor stands. It covers offsets 5 to 7, and the next
  // read starts at the CR LF that follows.
  dos_fprintf(f, "TWO");
  EXPECT_EQ(dos_fgets(buf, sizeof buf, f), 1) << "the rest of the overwritten line";
  EXPECT_STREQ(buf, "\n");
  EXPECT_EQ(dos_fclose(f), 0);
  EXPECT_EQ(read_bytes(path), "one\r\nTWO\r\nthree\r\n");
}

TEST(TextWritePlus, AppendGoesAfterTheEnd) {
  temp_dir dir;
  std::string path = dir.path("log.txt");
  write_bytes(path, "old\r\n");
  dos_file* f = dos_fopen(path.c_str(), "a");
  ASSERT_NE(f, nullptr);
  dos_fprintf(f, "new\n");
  EXPECT_EQ(dos_fclose(f), 0);
  EXPECT_EQ(read_bytes(path), "old\r\nnew\r\n");
}

TEST(TextWriteWrongWay, AStreamRefusesTheDirectionItWasNotOpenedFor) {
  temp_dir dir;
  std::string path = dir.path("one_way.txt");
  write_bytes(path, "text\r\n");
  dos_file* in = dos_fopen(path.c_str(), "r");
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(dos_fwrite("x", 1, in), -1);
  EXPECT_NE(dos_ferror(in), 0);
  dos_fclose(in);
  dos_file* out = dos_fopen(path.c_str(), "a");
  ASSERT_NE(out, nullptr);
  char buf[8];
  EXPECT_EQ(dos_fgets(buf, sizeof buf, out), 0);
  // dos_fgets gives 0 at the end of a file too; the error flag is what tells the refusal apart.
  EXPECT_NE(dos_ferror(out), 0);
  dos_fclose(out);
  // Neither the refused write nor opening for append changed the file.
  EXPECT_EQ(read_bytes(path), "text\r\n");
}

}  // namespace
