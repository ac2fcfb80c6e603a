// The VPCLMULQDQ engine on AVX2 registers: two lanes to a register, four registers fold 128 bytes
// at a step.
#include <immintrin.h>

#include "sentra/checkwords_engines.h"
#include "sentra/checkwords_fold.h"

namespace {

__attribute__((target("vpclmulqdq,avx2,pclmul,sse4.1"))) inline __m256i fold_256(__m256i x,
                                                                                 __m256i by) {
  return _mm256_xor_si256(_mm256_clmulepi64_epi128(x, by, 0x00),
                          _mm256_clmulepi64_epi128(x, by, 0x11));
}

__attribute__((target("vpclmulqdq,avx2,pclmul,sse4.1"))) inline __m256i multipliers_256(
    const fold_pair& k) {
  const auto low = static_cast<long long>(k.low), high = static_cast<long long>(k.high);
  return _mm256_set_epi64x(high, low, high, low);
}

__attribute__((target("vpclmulqdq,avx2,pclmul,sse4.1"))) inline __m256i load_256(const uint8_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

}  // namespace

// Afterwards the first two registers are folded 64 bytes forward onto the last two, and their
// four lanes go on as the narrower engine's do.
__attribute__((target("vpclmulqdq,avx2,pclmul,sse4.1"))) void update_check_words_with_vpclmul(
    const uint8_t* block, size_t count, check_words& words) {
  if (count < 2 * FOLD_MINIMUM) {
    update_check_words_with_pclmul(block, count, words);
    return;
  }
  const __m256i by_128 = multipliers_256(fold_by_128);
  __m256i wide[4];
  for (int i = 0; i < 4; ++i) wide[i] = load_256(block + 32 * i);
  size_t done = 128;
  for (; count - done >= 128; done += 128) {
    for (int i = 0; i < 4; ++i)
      wide[i] = _mm256_xor_si256(fold_256(wide[i], by_128), load_256(block + done + 32 * i));
  }
  const __m256i by_64 = multipliers_256(fold_by_64);
  alignas(32) uint8_t lanes[64];
  for (int i = 0; i < 2; ++i) {
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes + 32 * i),
                       _mm256_xor_si256(fold_256(wide[i], by_64), wide[i + 2]));
  }
  fold_down_lanes(lanes, block, done, count, words);
}
