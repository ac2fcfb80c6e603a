#include "sentra/checkwords_tables.h"

uint16_t crc16_table[256];
uint32_t crc32_table[256];
uint16_t crc16_slices[CRC_SLICES][256];
uint32_t crc32_slices[CRC_SLICES][256];
uint16_t ccitt_slices[CRC_SLICES][256];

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

// Each further slice is the one before it followed by a zero byte.
void build_slices() {
  for (unsigned i = 0; i < 256; ++i) {
    crc16_slices[0][i] = crc16_table[i];
    crc32_slices[0][i] = crc32_table[i];
    ccitt_slices[0][i] = ccitt_step(0, static_cast<uint8_t>(i));
  }
  for (int k = 1; k < CRC_SLICES; ++k) {
    for (unsigned i = 0; i < 256; ++i) {
      crc16_slices[k][i] = crc16_step(crc16_slices[k - 1][i], 0);
      crc32_slices[k][i] = crc32_step(crc32_slices[k - 1][i], 0);
      ccitt_slices[k][i] = ccitt_step(ccitt_slices[k - 1][i], 0);
    }
  }
}

// The bytes stand least significant first in a reflected register, on any host.
inline unsigned load_16(const uint8_t* p) {
  return static_cast<unsigned>(p[0]) | static_cast<unsigned>(p[1]) << 8;
}

inline uint32_t load_32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// A 16-bit reflected register over eight bytes: once the register is folded into the first two,
// every byte adds on its own what it does from its place before the end.
inline uint16_t sliced_16(const uint16_t (&slices)[CRC_SLICES][256], uint16_t r, const uint8_t* p) {
  const unsigned a = r ^ load_16(p);
  return static_cast<uint16_t>(slices[7][a & 0xFFu] ^ slices[6][a >> 8] ^ slices[5][p[2]] ^
                               slices[4][p[3]] ^ slices[3][p[4]] ^ slices[2][p[5]] ^
                               slices[1][p[6]] ^ slices[0][p[7]]);
}

inline uint32_t sliced_32(uint32_t r, const uint8_t* p) {
  const uint32_t a = r ^ load_32(p);
  return crc32_slices[7][a & 0xFFu] ^ crc32_slices[6][(a >> 8) & 0xFFu] ^
         crc32_slices[5][(a >> 16) & 0xFFu] ^ crc32_slices[4][a >> 24] ^ crc32_slices[3][p[4]] ^
         crc32_slices[2][p[5]] ^ crc32_slices[1][p[6]] ^ crc32_slices[0][p[7]];
}

}  // namespace

void build_word_tables() {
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
  build_slices();
}

void update_check_words_with_tables(const uint8_t* block, size_t count, check_words& words) {
  uint16_t r16 = words.crc16;
  uint32_t r32 = words.crc32;
  uint16_t rc = words.ccitt;
  size_t i = 0;
  for (; i + CRC_SLICES <= count; i += CRC_SLICES) {
    const uint8_t* eight = block + i;
    r16 = sliced_16(crc16_slices, r16, eight);
    r32 = sliced_32(r32, eight);
    rc = sliced_16(ccitt_slices, rc, eight);
  }
  for (; i < count; ++i) {
    const uint8_t v = block[i];
    r16 = crc16_step(r16, v);
    r32 = crc32_step(r32, v);
    rc = ccitt_step(rc, v);
  }
  words.crc16 = r16;
  words.crc32 = r32;
  words.ccitt = rc;
}
