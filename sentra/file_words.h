// One file's three check words, taken the same way by the checker and by the release's signer:
// the two must agree byte for byte, so there is one read loop for both.
#pragma once

#include <cstddef>
#include <cstdint>

struct file_words {
  uint16_t crc16;  // CRC-16/ARC
  uint16_t ccitt;  // CRC-16/MCRF4XX; 0 when no block was read
  uint32_t crc32;  // CRC-32, final complement applied
};

// Told before each block is taken in, with the bytes done before it (the checker's progress).
using before_block_fn = void (*)(uint64_t done, void* context);

// How a file is read. The program's blocks are block_size bytes (at most 32767); they are read
// blocks_per_piece at a time, straight into one buffer, and the words are folded over the whole
// piece at once: one system call and one fold's finish a piece, where a block each would cost
// more than the reading. The bytes are the same, and so are the blocks the caller is told of.
struct file_read {
  uint8_t* buffer;            // block_size * blocks_per_piece bytes
  uint16_t block_size;        // the block of the progress, as the program reads it
  uint16_t blocks_per_piece;  // at least 1
  uint64_t size;              // what the file's status gave: no more bytes are read
};

enum : int {
  FILE_READ_WHOLE = 0,    // the file's bytes to its end, or to its size, which was its end
  FILE_READ_FAILED = -1,  // a read failed
  FILE_READ_LONGER = 1,   // the size's bytes were read, and the file went on beyond them
};

// Blocks a checker's piece holds: a piece of 33 blocks of 8191 bytes is larger than the quarter
// MiB that the binary handles read ahead, so it is read straight into the buffer, not copied.
constexpr uint16_t BLOCKS_PER_PIECE = 33;

// Reads the open handle in blocks, at most its size, advancing the three registers over each
// piece before the next read. The words over the bytes read are stored whatever the result.
// before_block may be nullptr. The tables must have been built.
int read_file_words(int handle, const file_read& how, file_words* words,
                    before_block_fn before_block, void* context);
