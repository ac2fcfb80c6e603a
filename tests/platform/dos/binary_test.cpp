// Binary files: read-only handles, exact bytes, the size from the file's status.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos/dos_file.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::string_literals;

// The counts that reading in blocks of `block` gives, up to and including the first 0.
std::vector<long> block_counts(int handle, size_t block, std::string* bytes) {
  std::vector<long> counts;
  std::vector<char> buf(block);
  for (;;) {
    long n = dos_read(handle, buf.data(), block);
    counts.push_back(n);
    if (n <= 0) return counts;
    bytes->append(buf.data(), static_cast<size_t>(n));
  }
}

struct binary_case {
  size_t size;
  std::vector<long> counts;
};

void PrintTo(const binary_case& c, std::ostream* os) {
  *os << c.size << " bytes";
}

class BinaryRead : public ::testing::TestWithParam<binary_case> {};

TEST_P(BinaryRead, GivesEveryByteInBlocks) {
  temp_dir dir;
  std::string content;
  for (size_t i = 0; i < GetParam().size; ++i) content += static_cast<char>("\r\n\x1A\0ab"s[i % 6]);
  write_bytes(dir.path("f.exe"), content);
  int h = dos_open_read(dir.path("f.exe").c_str());
  ASSERT_GE(h, 0);
  uint32_t size = 12345;
  ASSERT_EQ(dos_file_size(h, &size), 0);
  EXPECT_EQ(size, GetParam().size);
  std::string bytes;
  EXPECT_EQ(block_counts(h, 8191, &bytes), GetParam().counts);
  EXPECT_TRUE(bytes == content) << "no byte is translated";
  EXPECT_EQ(dos_read(h, &size, 1), 0) << "the end stays the end";
  EXPECT_EQ(dos_close(h), 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, BinaryRead,
                         ::testing::Values(binary_case{0, {0}}, binary_case{100, {100, 0}},
                                           binary_case{8191, {8191, 0}},
                                           binary_case{16382, {8191, 8191, 0}},
                                           binary_case{16383, {8191, 8191, 1, 0}}));

TEST(BinaryFailure, KeepsErrnoAndReportsMinusOne) {
  temp_dir dir;
  errno = 0;
  EXPECT_EQ(dos_open_read(dir.path("missing.exe").c_str()), -1);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(dos_open_read(nullptr), -1);
  char buf[4];
  EXPECT_EQ(dos_read(-1, buf, sizeof buf), -1);
  uint32_t size = 7;
  EXPECT_EQ(dos_file_size(-1, &size), -1);
  EXPECT_EQ(size, 7u);
  EXPECT_EQ(dos_close(-1), -1);
}

TEST(BinaryFailure, ReadingADirectoryFails) {
  temp_dir dir;
  int h = dos_open_read(dir.path().c_str());
  ASSERT_GE(h, 0);
  char buf[4];
  EXPECT_EQ(dos_read(h, buf, sizeof buf), -1);
  EXPECT_EQ(errno, EISDIR);
  EXPECT_EQ(dos_close(h), 0);
}

}  // namespace
