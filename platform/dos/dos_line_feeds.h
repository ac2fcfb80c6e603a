// The line feeds among 64 bytes as a mask of their places (bit i for byte i): text is cut into
// lines a block at a time, with no branch that depends on where a line ends.
#pragma once

#include <cstdint>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

// Reads the 64 bytes from p on.
inline uint64_t dos_line_feed_mask(const void* p) {
  const unsigned char* bytes = static_cast<const unsigned char*>(p);
  uint64_t mask = 0;
#ifdef __SSE2__
  const __m128i lf = _mm_set1_epi8('\n');
  for (int i = 0; i < 4; ++i) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * i));
    mask |= static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf))))
            << (16 * i);
  }
#else
  for (int i = 0; i < 64; ++i) mask |= static_cast<uint64_t>(bytes[i] == '\n') << i;
#endif
  return mask;
}
