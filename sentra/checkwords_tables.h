// The table engine: byte by byte, CRC-16/ARC and CRC-32 from 256-entry tables and CRC-16/MCRF4XX
// by a nibble-wise step that needs no table; eight bytes at a time, all three from slice tables.
// The running registers belong to the caller; the engine keeps only its tables.
//
// Over a whole block the words go eight bytes at a time ("slicing by eight"): eight look-ups, one
// per byte, into eight tables whose entry i is what byte i does to the register when it stands
// that many bytes before the end. The eight look-ups do not wait on each other, where the
// byte-wise step waits a whole look-up for every byte; the last bytes of a block that make no
// full eight go the byte-wise way. The words are the same, byte for byte, either way.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sentra/checkwords_registers.h"

extern uint16_t crc16_table[256];  // byte-wise remainders under the reflected polynomial 0xA001
extern uint32_t crc32_table[256];  // byte-wise remainders under the reflected polynomial 0xEDB88320

// Bytes taken at once by the sliced step.
constexpr int CRC_SLICES = 8;

// Entry [k][i]: the register, from 0, after byte i and k zero bytes after it. Slice 0 of the
// first two is the byte-wise table; that of the CRC-16/MCRF4XX is the nibble step's results.
extern uint16_t crc16_slices[CRC_SLICES][256];
extern uint32_t crc32_slices[CRC_SLICES][256];
extern uint16_t ccitt_slices[CRC_SLICES][256];

// Fills both byte-wise tables in one loop, then the three words' slices.
void build_word_tables();

// One loop over the block that advances all three registers: the three chains of dependent steps
// are independent of each other, so the processor runs them side by side.
void update_check_words_with_tables(const uint8_t* block, size_t count, check_words& words);
