// One file's three words through the read loop that the checker and the signer share: the words
// over every block size and the bytes done before each block.
#include "sentra/file_words.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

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
};

TEST_F(FileWords, TheReferenceWordsAndTheBytesDoneForEveryBlockSize) {
  const read_case cases[] = {
      {0, 8191},    {1, 8191},    {7, 8191},    {8, 8191},     {9, 8191},
      {8190, 8191}, {8191, 8191}, {8192, 8191}, {16382, 8191}, {3 * 8191 + 5, 8191},
      {100, 1},     {1000, 7},    {1000, 8},    {1000, 9},     {40000, 32767},
  };
  std::vector<uint8_t> block(32767);
  for (const read_case& c : cases) {
    SCOPED_TRACE("length " + std::to_string(c.length) + " in blocks of " +
                 std::to_string(c.block_size));
    const std::vector<uint8_t> data = sample_bytes(c.length, static_cast<uint32_t>(c.length) + 5);
    write_file("file.exe", data);
    const int handle = dos_open_read("file.exe");
    ASSERT_GE(handle, 0);
    file_words words = {1, 1, 1};
    std::vector<uint64_t> done;
    EXPECT_EQ(read_file_words(handle, block.data(), c.block_size, &words, note_done, &done), 0);
    dos_close(handle);
    EXPECT_EQ(words.crc16, reference_crc(CRC16_ARC, data));
    EXPECT_EQ(words.crc32, reference_crc(CRC32, data));
    // The CRC-16/MCRF4XX register starts with the first block read: an empty file keeps 0.
    EXPECT_EQ(words.ccitt, data.empty() ? 0u : reference_crc(CRC16_MCRF4XX, data));
    std::vector<uint64_t> expected_done;
    for (uint64_t at = 0; at < c.length; at += c.block_size) expected_done.push_back(at);
    EXPECT_EQ(done, expected_done);
  }
}

TEST_F(FileWords, AFailedFirstReadStoresTheWordsOfNothing) {
  // A directory opens for reading on Linux but gives no bytes: the read itself fails.
  const int handle = open(".", O_RDONLY | O_DIRECTORY);
  ASSERT_GE(handle, 0);
  std::vector<uint8_t> block(8191);
  file_words words = {1, 1, 1};
  EXPECT_EQ(read_file_words(handle, block.data(), 8191, &words, nullptr, nullptr), -1);
  close(handle);
  EXPECT_EQ(words.crc16, 0u);
  EXPECT_EQ(words.ccitt, 0u);
  EXPECT_EQ(words.crc32, 0u);
}

}  // namespace
