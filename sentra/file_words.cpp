#include "sentra/file_words.h"

#include "platform/dos/dos_file.h"
#include "sentra/checkwords.h"

int read_file_words(int handle, uint8_t* block, uint16_t block_size, file_words* words,
                    before_block_fn before_block, void* context) {
  if (block_size > INT16_MAX) block_size = INT16_MAX;  // the count the update takes is 16-bit
  check_words registers = {0, 0xFFFFFFFFu, 0};
  uint64_t done = 0;
  bool first_block = true;
  long n = 0;
  while ((n = dos_read(handle, block, block_size)) > 0) {
    if (before_block != nullptr) before_block(done, context);
    done += static_cast<uint64_t>(n);
    // The CRC-16/MCRF4XX register starts only with a block: a file that gives none keeps 0.
    if (first_block) registers.ccitt = 0xFFFFu;  // what ccitt_first starts from
    first_block = false;
    update_check_words(block, static_cast<int16_t>(n), registers);
  }
  words->crc16 = registers.crc16;
  words->ccitt = registers.ccitt;
  words->crc32 = ~registers.crc32;
  return n == 0 ? 0 : -1;
}
