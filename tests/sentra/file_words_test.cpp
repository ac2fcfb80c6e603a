// One file's three words through the read loop that the checker and the signer share: the words
// over every block size and the bytes done before each block.
#include "sentra/file_words.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/dos/dos_file.h"
#include "sentra/checkwords.h"
#include "tests/sentra/reference_crc.h"
#include "tests/sentra/sentra_fixture.h"

namespace {

// What the loop told before each block: the bytes done before it.
void note_done(uint64_t done, void* context) {
  static_cast<std::vector<uint64_t>*>(context)->push_back(done);
}

class FileWords : public SentraDir {
 protected:
  void SetUp() override { build_crc_tables(); }
};

struct read_case {
  size_t length;
  uint16_t block_size;
  uint16_t blocks_per_piece;
};

// Reads file.exe as the checker does, with the size its status gives.
int read_words(const read_case& c, file_words* words, std::vector<uint64_t>* done, uint64_t size) {
  std::vector<uint8_t> buffer(size_t{c.block_size} * c.blocks_per_piece);
  const int handle = dos_open_read("file.exe");
  EXPECT_GE(handle, 0);
  const file_read how = {buffer.data(), c.block_size, c.blocks_per_piece, size};
  const int result = read_file_words(handle, how, words, note_done, done);
  dos_close(handle);
  return result;
}

void expect_words_of(const file_words& words, const std::vector<uint8_t>& data) {
  EXPECT_EQ(words.crc16, reference_crc(CRC16_ARC, data));
  EXPECT_EQ(words.crc32, reference_crc(CRC32, data));
  // The CRC-16/MCRF4XX register starts with the first block read: an empty file keeps 0.
  EXPECT_EQ(words.ccitt, data.empty() ? 0u : reference_crc(CRC16_MCRF4XX, data));
}

std::vector<uint64_t> blocks_of(uint64_t length, uint16_t block_size) {
  std::vector<uint64_t> done;
  for (uint64_t at = 0; at < length; at += block_size) done.push_back(at);
  return done;
}

TEST_F(FileWords, TheReferenceWordsAndTheBytesDoneForEveryBlockSize) {
  // clang-format off
  const read_case cases[] = {
      {0, 8191, 1}, {1, 8191, 1}, {7, 8191, 1}, {8, 8191, 1}, {9, 8191, 1}, {8190, 8191, 1},
      {8191, 8191, 1}, {8192, 8191, 1}, {16382, 8191, 1}, {3 * 8191 + 5, 8191, 1}, {100, 1, 1},
      {1000, 7, 1}, {1000, 8, 1}, {1000, 9, 1}, {40000, 32767, 1},
      // the checker's pieces of 33 blocks, and pieces of other sizes
      {0, 8191, 33}, {8191, 8191, 33}, {33 * 8191, 8191, 33}, {33 * 8191 + 1, 8191, 33},
      {70 * 8191 - 3, 8191, 33}, {1000, 7, 5}, {100000, 300, 64},
  };
  // clang-format on
  for (const read_case& c : cases) {
    SCOPED_TRACE("length " + std::to_string(c.length) + " in blocks of " +
                 std::to_string(c.block_size) + ", " + std::to_string(c.blocks_per_piece) +
                 " a piece");
    const std::vector<uint8_t> data = sample_bytes(c.length, static_cast<uint32_t>(c.length) + 5);
    write_file("file.exe", data);
    file_words words = {1, 1, 1};
    std::vector<uint64_t> done;
    EXPECT_EQ(read_words(c, &words, &done, c.length), FILE_READ_WHOLE);
    expect_words_of(words, data);
    EXPECT_EQ(done, blocks_of(c.length, c.block_size));
  }
}

// The size the status gave bounds the read: the words are those of its bytes, and a file that
// reads on beyond them says so. One that ends before its size is read to its end.
TEST_F(FileWords, NoMoreThanTheSizeIsRead) {
  struct bound_case {
    size_t length;
    uint64_t size;
    int result;
  };
  const bound_case cases[] = {
      {1000, 0, FILE_READ_LONGER},      {1000, 999, FILE_READ_LONGER},
      {300000, 8191, FILE_READ_LONGER}, {300000, 270304, FILE_READ_LONGER},
      {1000, 1000, FILE_READ_WHOLE},    {1000, 5000, FILE_READ_WHOLE},
      {0, 0, FILE_READ_WHOLE},
  };
  for (const bound_case& c : cases) {
    SCOPED_TRACE("length " + std::to_string(c.length) + ", size " + std::to_string(c.size));
    const std::vector<uint8_t> data = sample_bytes(c.length, 9);
    write_file("file.exe", data);
    file_words words = {1, 1, 1};
    std::vector<uint64_t> done;
    EXPECT_EQ(read_words({c.length, 8191, 33}, &words, &done, c.size), c.result);
    const size_t read = std::min<size_t>(c.length, c.size);
    expect_words_of(words, std::vector<uint8_t>(data.begin(), data.begin() + read));
    EXPECT_EQ(done, blocks_of(read, 8191));
  }
}

TEST_F(FileWords, AFailedFirstReadStoresTheWordsOfNothing) {
  // A directory opens for reading on Linux but gives no bytes: the read itself fails.
  const int handle = open(".", O_RDONLY | O_DIRECTORY);
  ASSERT_GE(handle, 0);
  std::vector<uint8_t> block(8191);
  file_words words = {1, 1, 1};
  const file_read how = {block.data(), 8191, 1, 8191};
  EXPECT_EQ(read_file_words(handle, how, &words, nullptr, nullptr), FILE_READ_FAILED);
  close(handle);
  EXPECT_EQ(words.crc16, 0u);
  EXPECT_EQ(words.ccitt, 0u);
  EXPECT_EQ(words.crc32, 0u);
}

}  // namespace
