// One file's three check words, taken the same way by the checker and by the release's signer:
// the two must agree byte for byte, so there is one read loop for both.
#pragma once

#include <cstdint>

struct file_words {
  uint16_t crc16;  // CRC-16/ARC
  uint16_t ccitt;  // CRC-16/MCRF4XX; 0 when no block was read
  uint32_t crc32;  // CRC-32, final complement applied
};

// Told before each block is taken in, with the bytes done before it (the checker's progress).
using before_block_fn = void (*)(uint64_t done, void* context);

// Reads the open handle to its end in blocks of up to block_size bytes (at most 32767) into
// block, advancing the three registers over each block before the next read. 0 when the end was
// reached, -1 when a read failed; the words over the blocks read so far are stored either way.
// before_block may be nullptr. The tables must have been built.
int read_file_words(int handle, uint8_t* block, uint16_t block_size, file_words* words,
                    before_block_fn before_block, void* context);
