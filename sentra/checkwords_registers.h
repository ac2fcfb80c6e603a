// The three registers of one file's pass, advanced together by every engine.
#pragma once

#include <cstdint>

struct check_words {
  uint16_t crc16;  // CRC-16/ARC register, from 0
  uint32_t crc32;  // CRC-32 register, from 0xFFFFFFFF
  uint16_t ccitt;  // CRC-16/MCRF4XX register, from 0xFFFF
};
