// The check words taken apart, as the tests take them to judge the engines: the CRC-16/ARC and
// CRC-32 registers alone, the CRC-16/MCRF4XX register alone, each by the table engine, and a
// block of a DOS read's signed count by the engine in use. The checker itself advances all three
// together over pieces of any length.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sentra/checkwords.h"
#include "sentra/checkwords_tables.h"

// Advances the CRC-16/ARC and CRC-32 registers over count bytes; a count of 0 or less leaves
// both as they are. The caller starts them at 0 and 0xFFFFFFFF and complements the CRC-32.
inline void update_crc16_crc32(const uint8_t* block, int16_t count, uint16_t& crc16,
                               uint32_t& crc32) {
  if (count <= 0) return;
  check_words words = {crc16, crc32, 0};
  update_check_words_with_tables(block, static_cast<size_t>(count), words);
  crc16 = words.crc16;
  crc32 = words.crc32;
}

// Advances a CRC-16/MCRF4XX register over count bytes. A count of 0 gives r back.
inline uint16_t ccitt_next(uint16_t r, const uint8_t* block, uint16_t count) {
  check_words words = {0, 0, r};
  update_check_words_with_tables(block, count, words);
  return words.ccitt;
}

// The CRC-16/MCRF4XX register from 0xFFFF over count bytes. A count of 0 gives 0xFFFF.
inline uint16_t ccitt_first(const uint8_t* block, uint16_t count) {
  return ccitt_next(0xFFFFu, block, count);
}

// All three over one block, by the engine in use; a count of 0 or less leaves them.
inline void update_check_words(const uint8_t* block, int16_t count, check_words& words) {
  if (count > 0) update_check_words_over(block, static_cast<size_t>(count), words);
}
