// The PCLMULQDQ engine: four lanes of sixteen bytes fold 64 bytes at a step, then one lane the
// rest. The ending is the wider engines' too.
#include <immintrin.h>

#include "sentra/checkwords_engines.h"
#include "sentra/checkwords_fold.h"
#include "sentra/checkwords_tables.h"

namespace {

// Folds a block of 128 bytes or more down to sixteen bytes and a tail shorter than sixteen, from
// which finish_folded_words takes the three words. The caller's registers stay out of the folding
// and enter only at that last step. fold_down_lanes brings in lanes that a wider fold left in
// memory and ends the same way.
__attribute__((target("pclmul,sse4.1"))) inline __m128i fold_lane(__m128i x, __m128i by) {
  return _mm_xor_si128(_mm_clmulepi64_si128(x, by, 0x00), _mm_clmulepi64_si128(x, by, 0x11));
}

__attribute__((target("pclmul,sse4.1"))) inline __m128i multipliers_128(const fold_pair& k) {
  // The high half is the first argument; fold_lane pairs low with low and high with high, so a
  // swap would give wrong words.
  return _mm_set_epi64x(static_cast<long long>(k.high), static_cast<long long>(k.low));
}

__attribute__((target("pclmul,sse4.1"))) inline __m128i load_lane(const uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// Four lanes to one, then the rest of the whole sixteen-byte lanes; the words from what is left.
__attribute__((target("pclmul,sse4.1"))) void fold_down(const __m128i lanes[4],
                                                        const uint8_t* block, size_t done,
                                                        size_t count, check_words& words) {
  const __m128i by_16 = multipliers_128(fold_by_16);
  __m128i x = lanes[0];
  // Lane 0 holds the earliest bytes and moves forward sixteen at each turn, 48 in all, so the
  // lanes must be in stream order.
  for (int i = 1; i < 4; ++i) x = _mm_xor_si128(fold_lane(x, by_16), lanes[i]);
  // done must not exceed count, or the unsigned difference wraps.
  for (; count - done >= 16; done += 16)
    x = _mm_xor_si128(fold_lane(x, by_16), load_lane(block + done));
  alignas(16) uint8_t folded[16];
  _mm_store_si128(reinterpret_cast<__m128i*>(folded), x);
  finish_folded_words(folded, block + done, count - done, count, words);
}

}  // namespace

__attribute__((target("pclmul,sse4.1"))) void fold_down_lanes(const uint8_t lanes[64],
                                                              const uint8_t* block, size_t done,
                                                              size_t count, check_words& words) {
  __m128i loaded[4];
  for (int i = 0; i < 4; ++i) loaded[i] = load_lane(lanes + 16 * i);
  fold_down(loaded, block, done, count, words);
}

__attribute__((target("pclmul,sse4.1"))) void update_check_words_with_pclmul(const uint8_t* block,
                                                                             size_t count,
                                                                             check_words& words) {
  // The four loads below read 64 bytes unconditionally, so short and empty blocks must leave here.
  if (count < FOLD_MINIMUM) {
    update_check_words_with_tables(block, count, words);
    return;
  }
  const __m128i by_64 = multipliers_128(fold_by_64);
  __m128i lanes[4];
  for (int i = 0; i < 4; ++i) lanes[i] = load_lane(block + 16 * i);
  size_t done = 64;
  // With count 300, done stops at 256; fold_down takes two more lanes to 288 and leaves a tail of
  // 12.
  for (; count - done >= 64; done += 64) {
    for (int i = 0; i < 4; ++i)
      lanes[i] = _mm_xor_si128(fold_lane(lanes[i], by_64), load_lane(block + done + 16 * i));
  }
  fold_down(lanes, block, done, count, words);
}
