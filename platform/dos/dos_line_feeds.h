// The places of byte values among 64 bytes as masks (bit i for byte i): text is cut into lines a
// block at a time, with no branch that depends on where a line ends.
#pragma once

#include <cstddef>
#include <cstdint>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

// The places of each of the N byte values among the 64 bytes from p on, found in one pass over
// them: masks[k] for bytes[k].
template <size_t N>
inline void dos_byte_masks(const void* p, const char (&bytes)[N], uint64_t (&masks)[N]) {
  const unsigned char* block = static_cast<const unsigned char*>(p);
  for (uint64_t& mask : masks) mask = 0;
#ifdef __SSE2__
  for (int i = 0; i < 4; ++i) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * i));
    for (size_t k = 0; k < N; ++k) {
      const __m128i hits = _mm_cmpeq_epi8(v, _mm_set1_epi8(bytes[k]));
      masks[k] |= static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(hits))) << (16 * i);
    }
  }
#else
  for (int i = 0; i < 64; ++i) {
    for (size_t k = 0; k < N; ++k)
      masks[k] |= static_cast<uint64_t>(block[i] == static_cast<unsigned char>(bytes[k])) << i;
  }
#endif
}

// The line feeds among the 64 bytes from p on.
inline uint64_t dos_line_feed_mask(const void* p) {
  uint64_t mask[1];
  dos_byte_masks(p, {'\n'}, mask);
  return mask[0];
}
