// A bit-at-a-time CRC straight from a variant's parameters, independent of the tables and the
// nibble step under test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct crc_parameters {
  int width;
  uint32_t poly;  // normal (most significant bit first) form
  uint32_t init;
  bool reflected;  // input and output
  uint32_t xorout;
};

constexpr crc_parameters CRC16_ARC = {16, 0x8005, 0x0000, true, 0x0000};
constexpr crc_parameters CRC32 = {32, 0x04C11DB7, 0xFFFFFFFF, true, 0xFFFFFFFF};
constexpr crc_parameters CRC16_MCRF4XX = {16, 0x1021, 0xFFFF, true, 0x0000};

inline uint32_t reflect_bits(uint32_t value, int width) {
  uint32_t out = 0;
  for (int i = 0; i < width; ++i) {
    if ((value >> i) & 1u) out |= 1u << (width - 1 - i);
  }
  return out;
}

inline uint32_t reference_crc(const crc_parameters& p, const uint8_t* data, size_t n) {
  const uint64_t top = 1ull << (p.width - 1);
  const uint64_t mask = (top << 1) - 1;
  uint64_t r = p.init;
  for (size_t i = 0; i < n; ++i) {
    const uint32_t byte = p.reflected ? reflect_bits(data[i], 8) : data[i];
    for (int bit = 7; bit >= 0; --bit) {
      const bool feedback = ((r & top) != 0) != (((byte >> bit) & 1u) != 0);
      r = (r << 1) & mask;
      if (feedback) r ^= p.poly;
    }
  }
  uint32_t result = static_cast<uint32_t>(r);
  if (p.reflected) result = reflect_bits(result, p.width);
  return result ^ p.xorout;
}

inline uint32_t reference_crc(const crc_parameters& p, const std::vector<uint8_t>& data) {
  return reference_crc(p, data.data(), data.size());
}

// The check value the checker should find for a file of these bytes; the CRC-16/MCRF4XX word
// counts as 0 when no block was read.
inline uint32_t reference_check_value(const std::vector<uint8_t>& data) {
  const uint32_t arc = reference_crc(CRC16_ARC, data);
  const uint32_t mcrf = data.empty() ? 0 : reference_crc(CRC16_MCRF4XX, data);
  return ((arc << 16) | mcrf) ^ reference_crc(CRC32, data);
}

// Bytes that look like nothing in particular, the same for the same seed.
inline std::vector<uint8_t> sample_bytes(size_t n, uint32_t seed) {
  std::vector<uint8_t> data(n);
  uint32_t x = seed * 2654435761u + 1;
  for (auto& b : data) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    b = static_cast<uint8_t>(x >> 24);
  }
  return data;
}
