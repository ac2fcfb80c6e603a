#include "sentra/file_words.h"

#include <algorithm>

#include "platform/dos/dos_file.h"
#include "sentra/checkwords.h"

namespace {

// Fills up to want bytes, as many reads as it takes: fewer only at the end or on a failure.
long read_piece(int handle, uint8_t* buffer, size_t want) {
  size_t got = 0;
  while (got < want) {
    const long n = dos_read(handle, buffer + got, want - got);
    if (n < 0) return got > 0 ? static_cast<long>(got) : -1;
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return static_cast<long>(got);
}

// The caller is told of every block of the piece, each with the bytes done before it.
void tell_blocks(uint64_t done, size_t length, uint16_t block_size, before_block_fn before_block,
                 void* context) {
  if (before_block == nullptr) return;
  for (size_t at = 0; at < length; at += block_size) before_block(done + at, context);
}

// A file whose status said its size may still read on (a /proc file says 0 and never ends):
// one byte more tells.
bool reads_on(int handle, uint8_t* buffer) {
  return dos_read(handle, buffer, 1) > 0;
}

}  // namespace

int read_file_words(int handle, const file_read& how, file_words* words,
                    before_block_fn before_block, void* context) {
  const uint16_t block_size = std::min<uint16_t>(std::max<uint16_t>(how.block_size, 1), INT16_MAX);
  const size_t piece =
      static_cast<size_t>(block_size) * std::max<uint16_t>(how.blocks_per_piece, 1);
  check_words registers = {0, 0xFFFFFFFFu, 0};
  uint64_t done = 0;
  long n = 0;
  while (done < how.size) {
    const size_t want = static_cast<size_t>(std::min<uint64_t>(piece, how.size - done));
    n = read_piece(handle, how.buffer, want);
    if (n <= 0) break;
    tell_blocks(done, static_cast<size_t>(n), block_size, before_block, context);
    // The CRC-16/MCRF4XX register starts only with a block: a file that gives none keeps 0.
    if (done == 0) registers.ccitt = 0xFFFFu;  // what ccitt_first starts from
    done += static_cast<uint64_t>(n);
    update_check_words_over(how.buffer, static_cast<size_t>(n), registers);
  }
  words->crc16 = registers.crc16;
  words->ccitt = registers.ccitt;
  words->crc32 = ~registers.crc32;
  if (n < 0) return FILE_READ_FAILED;
  if (done == how.size && reads_on(handle, how.buffer)) return FILE_READ_LONGER;
  return FILE_READ_WHOLE;
}
