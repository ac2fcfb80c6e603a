// The three check words taken over each executable: byte by byte, CRC-16/ARC and CRC-32 from
// 256-entry tables and CRC-16/MCRF4XX by a nibble-wise step that needs no table; eight bytes at a
// time, all three from slice tables. The running registers belong to the caller; the module keeps
// only its tables.
//
// Over a whole block the words go eight bytes at a time ("slicing by eight"): eight look-ups, one
// per byte, into eight tables whose entry i is what byte i does to the register when it stands
// that many bytes before the end. The eight look-ups do not wait on each other, where the
// byte-wise step waits a whole look-up for every byte; the last bytes of a block that make no
// full eight go the byte-wise way. The words are the same, byte for byte, either way.
#pragma once

#include <cstddef>
#include <cstdint>

extern uint16_t crc16_table[256];  // byte-wise remainders under the reflected polynomial 0xA001
extern uint32_t crc32_table[256];  // byte-wise remainders under the reflected polynomial 0xEDB88320

// Bytes taken at once by the sliced step.
constexpr int CRC_SLICES = 8;

// Entry [k][i]: the register, from 0, after byte i and k zero bytes after it. Slice 0 of the
// first two is the byte-wise table; that of the CRC-16/MCRF4XX is the nibble step's results.
extern uint16_t crc16_slices[CRC_SLICES][256];
extern uint32_t crc32_slices[CRC_SLICES][256];
extern uint16_t ccitt_slices[CRC_SLICES][256];

// Fills both byte-wise tables in one loop, then the three words' slices; called once before any
// update.
void build_crc_tables();

// Advances the CRC-16/ARC and CRC-32 registers over count bytes; a count of 0 or less leaves
// both as they are. The caller starts them at 0 and 0xFFFFFFFF and complements the CRC-32.
void update_crc16_crc32(const uint8_t* block, int16_t count, uint16_t& crc16, uint32_t& crc32);

// The CRC-16/MCRF4XX register from 0xFFFF over count bytes. A count of 0 gives 0xFFFF.
uint16_t ccitt_first(const uint8_t* block, uint16_t count);

// Advances a CRC-16/MCRF4XX register over count bytes. A count of 0 gives r back.
uint16_t ccitt_next(uint16_t r, const uint8_t* block, uint16_t count);

// The three registers of one file's pass, advanced together.
struct check_words {
  uint16_t crc16;  // CRC-16/ARC register, from 0
  uint32_t crc32;  // CRC-32 register, from 0xFFFFFFFF
  uint16_t ccitt;  // CRC-16/MCRF4XX register, from 0xFFFF
};

// One loop over the block that advances all three registers. The same results as
// update_crc16_crc32 followed by ccitt_next over the block, at about the cost of the slowest of
// the three alone: the three chains of dependent steps are independent of each other, so the
// processor runs them side by side. A count of 0 or less leaves the registers as they are.
void update_check_words(const uint8_t* block, int16_t count, check_words& words);

// The same over a piece of any length: the program's blocks, read several at a time, are folded
// at once.
void update_check_words_over(const uint8_t* block, size_t count, check_words& words);

// How update_check_words goes over a block: the slice tables, or folding by carry-less
// multiplication sixteen bytes to a lane (PCLMULQDQ), thirty-two (VPCLMULQDQ on AVX2 registers)
// or sixty-four (VPCLMULQDQ on AVX-512 registers). The words are the same every way.
// build_crc_tables takes the fastest that the processor runs and that gives the tables' words
// over a sample, so that an engine the processor runs wrongly is never taken.
enum crc_engine { CRC_ENGINE_TABLES, CRC_ENGINE_PCLMUL, CRC_ENGINE_VPCLMUL, CRC_ENGINE_VPCLMUL512 };
int crc_engine_usable(crc_engine engine);  // 1 when this processor runs it, else 0
crc_engine crc_best_engine();
int crc_use_engine(crc_engine engine);  // 0, or -1 (nothing changed) when it can't run here
crc_engine crc_engine_in_use();
