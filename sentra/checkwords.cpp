#include "sentra/checkwords.h"

uint16_t crc16_table[256];
uint32_t crc32_table[256];

void build_crc_tables() {
  for (unsigned i = 0; i < 256; ++i) {
    uint16_t a = static_cast<uint16_t>(i);
    uint32_t b = i;
    for (int bit = 0; bit < 8; ++bit) {
      const bool a_low = (a & 1u) != 0;
      a = static_cast<uint16_t>(a >> 1);
      if (a_low) a ^= 0xA001u;
      const bool b_low = (b & 1u) != 0;
      b >>= 1;
      if (b_low) b ^= 0xEDB88320u;
    }
    crc16_table[i] = a;
    crc32_table[i] = b;
  }
}

namespace {

inline uint16_t crc16_step(uint16_t r, uint8_t v) {
  return static_cast<uint16_t>((r >> 8) ^ crc16_table[(r ^ v) & 0xFFu]);
}

inline uint32_t crc32_step(uint32_t r, uint8_t v) {
  return (r >> 8) ^ crc32_table[(r ^ v) & 0xFFu];
}

// Eight bit-serial steps of the reflected polynomial 0x8408 folded into shifts of one byte.
inline uint16_t ccitt_step(uint16_t r, uint8_t v) {
  unsigned x = (r ^ v) & 0xFFu;
  x = (x ^ (x << 4)) & 0xFFu;
  return static_cast<uint16_t>((r >> 8) ^ (x << 8) ^ (x << 3) ^ (x >> 4));
}

}  // namespace

void update_crc16_crc32(const uint8_t* block, int16_t count, uint16_t& crc16, uint32_t& crc32) {
  uint16_t r16 = crc16;
  uint32_t r32 = crc32;
  for (int16_t i = 0; i < count; ++i) {
    r16 = crc16_step(r16, block[i]);
    r32 = crc32_step(r32, block[i]);
  }
  crc16 = r16;
  crc32 = r32;
}

uint16_t ccitt_next(uint16_t r, const uint8_t* block, uint16_t count) {
  for (uint16_t i = 0; i < count; ++i) r = ccitt_step(r, block[i]);
  return r;
}

uint16_t ccitt_first(const uint8_t* block, uint16_t count) {
  return ccitt_next(0xFFFFu, block, count);
}

void update_check_words(const uint8_t* block, int16_t count, check_words& words) {
  uint16_t r16 = words.crc16;
  uint32_t r32 = words.crc32;
  uint16_t rc = words.ccitt;
  for (int16_t i = 0; i < count; ++i) {
    const uint8_t v = block[i];
    r16 = crc16_step(r16, v);
    r32 = crc32_step(r32, v);
    rc = ccitt_step(rc, v);
  }
  words.crc16 = r16;
  words.crc32 = r32;
  words.ccitt = rc;
}
