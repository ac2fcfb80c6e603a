// The VPCLMULQDQ engine on AVX-512 registers: four lanes to a register, four registers fold 256
// bytes at a step.
#include <immintrin.h>

#include "sentra/checkwords_engines.h"
#include "sentra/checkwords_fold.h"

namespace {

__attribute__((target("avx512f,vpclmulqdq,avx2,pclmul,sse4.1"))) inline __m512i fold_512(
    __m512i x, __m512i by) {
  return _mm512_xor_si512(_mm512_clmulepi64_epi128(x, by, 0x00),
                          _mm512_clmulepi64_epi128(x, by, 0x11));
}

__attribute__((target("avx512f,vpclmulqdq,avx2,pclmul,sse4.1"))) inline __m512i multipliers_512(
    const fold_pair& k) {
  const auto low = static_cast<long long>(k.low), high = static_cast<long long>(k.high);
  return _mm512_set_epi64(high, low, high, low, high, low, high, low);
}

}  // namespace

// Afterwards the first two registers are folded 128 bytes forward onto the last two, the first
// of those 64 bytes onto the last, and its four lanes go on as the narrower engines' do.
__attribute__((target("avx512f,vpclmulqdq,avx2,pclmul,sse4.1"))) void
update_check_words_with_vpclmul512(const uint8_t* block, size_t count, check_words& words) {
  if (count < 4 * FOLD_MINIMUM) {
    update_check_words_with_vpclmul(block, count, words);
    return;
  }
  const __m512i by_256 = multipliers_512(fold_by_256);
  __m512i wide[4];
  for (int i = 0; i < 4; ++i) wide[i] = _mm512_loadu_si512(block + 64 * i);
  size_t done = 256;
  for (; count - done >= 256; done += 256) {
    for (int i = 0; i < 4; ++i)
      wide[i] =
          _mm512_xor_si512(fold_512(wide[i], by_256), _mm512_loadu_si512(block + done + 64 * i));
  }
  const __m512i by_128 = multipliers_512(fold_by_128);
  const __m512i third = _mm512_xor_si512(fold_512(wide[0], by_128), wide[2]);
  const __m512i fourth = _mm512_xor_si512(fold_512(wide[1], by_128), wide[3]);
  const __m512i last = _mm512_xor_si512(fold_512(third, multipliers_512(fold_by_64)), fourth);
  alignas(64) uint8_t lanes[64];
  _mm512_store_si512(lanes, last);
  fold_down_lanes(lanes, block, done, count, words);
}
