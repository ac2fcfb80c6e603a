// The three check words by folding with carry-less multiplication, all three in one fold.
//
// The three generator polynomials divide one polynomial of degree 63, their least common
// multiple (the two CRC-16 polynomials share the factor x + 1). A block's bits, taken as one
// polynomial, are folded modulo that common multiple: sixteen bytes at a time are multiplied
// forward by a power of x and added to the bytes that far ahead, until sixteen bytes and the
// tail are left. What is left has, under each generator, the block's own remainder, so the
// three words are taken from it by their tables, from a register of 0. A register's start
// value adds, by linearity, the start value carried over the block's length in zero bytes.
//
// Reflected words take the first bit of the stream as the highest power. Loaded little-endian,
// bit j of a sixteen-byte lane is then the coefficient of x^(127 - j), and a carry-less product
// of two such halves comes out one place short; the fold's powers are taken one lower to
// match.
#include <immintrin.h>

#include <cstdint>
#include <utility>

#include "sentra/checkwords.h"
#include "sentra/checkwords_engines.h"

namespace {

constexpr int COMMON_DEGREE = 63;

struct generator {
  uint64_t normal;  // with its x^degree term
  int degree;
};
constexpr generator CRC16_ARC_POLY = {0x18005u, 16};
constexpr generator CRC32_POLY = {0x104C11DB7u, 32};
constexpr generator CRC16_MCRF4XX_POLY = {0x11021u, 16};

uint64_t gf2_multiply(uint64_t a, uint64_t b) {  // the product's degree stays below 64
  uint64_t product = 0;
  for (int i = 0; i < 64; ++i) {
    if ((b >> i) & 1u) product ^= a << i;
  }
  return product;
}

uint64_t gf2_divide(uint64_t a, uint64_t divisor, int divisor_degree) {  // exact quotient
  uint64_t quotient = 0;
  for (int bit = 63; bit >= divisor_degree; --bit) {
    if ((a >> bit) & 1u) {
      quotient |= uint64_t{1} << (bit - divisor_degree);
      a ^= divisor << (bit - divisor_degree);
    }
  }
  return quotient;
}

// The reflected form of the polynomial below its top term: bit (degree - 1 - k) holds x^k.
uint64_t reflected_low_terms(uint64_t normal, int degree) {
  uint64_t out = 0;
  for (int k = 0; k < degree; ++k) {
    if ((normal >> k) & 1u) out |= uint64_t{1} << (degree - 1 - k);
  }
  return out;
}

// A reflected register of the given width times x: one zero bit through the register.
inline uint64_t times_x(uint64_t r, uint64_t reflected_poly) {
  return (r >> 1) ^ ((r & 1u) != 0 ? reflected_poly : 0);
}

// a times b, both reflected residues of the width.
uint64_t multiply_mod(uint64_t a, uint64_t b, int width, uint64_t reflected_poly) {
  uint64_t result = 0;
  for (int j = 0; j < width; ++j) {
    result = times_x(result, reflected_poly);
    if ((a >> j) & 1u) result ^= b;
  }
  return result;
}

// x^e modulo the polynomial, reflected in the width: from x^0 (the top bit), squaring.
uint64_t power_of_x(uint64_t e, int width, uint64_t reflected_poly) {
  uint64_t result = uint64_t{1} << (width - 1);
  uint64_t square = times_x(result, reflected_poly);  // x^1
  for (; e != 0; e >>= 1) {
    if (e & 1u) result = multiply_mod(result, square, width, reflected_poly);
    square = multiply_mod(square, square, width, reflected_poly);
  }
  return result;
}

struct word_shift {
  int width;
  uint64_t reflected_poly;
  size_t cached_count;  // the block length whose zero-byte power is held; SIZE_MAX for none
  uint64_t cached_power;
};

// What a start value r becomes over count zero bytes: r times x^(8 count).
uint64_t carry_over_zeros(word_shift& s, uint64_t r, size_t count) {
  if (s.cached_count != count) {
    s.cached_power = power_of_x(8ull * static_cast<uint64_t>(count), s.width, s.reflected_poly);
    s.cached_count = count;
  }
  return multiply_mod(r, s.cached_power, s.width, s.reflected_poly);
}

word_shift arc_shift, crc32_shift, mcrf_shift;

// Multipliers for a lane: the low half by x^(distance + 63), the high one by x^(distance - 1),
// reflected in 64 bits (the residue of degree below 63 stands one place up).
struct fold_pair {
  uint64_t low, high;
};
fold_pair fold_by_16, fold_by_64, fold_by_128, fold_by_256;

fold_pair fold_multipliers(uint64_t reflected_common, int distance_bits) {
  const auto power = [&](int e) {
    return power_of_x(static_cast<uint64_t>(e), COMMON_DEGREE, reflected_common) << 1;
  };
  return {power(distance_bits + 63), power(distance_bits - 1)};
}

// The block's words from a register of 0 over the sixteen folded bytes and the tail, then each
// start value carried over the whole block.
void finish_words(const uint8_t folded[16], const uint8_t* tail, size_t tail_count, size_t count,
                  check_words& words) {
  check_words from_zero = {0, 0, 0};
  update_check_words_with_tables(folded, 16, from_zero);
  update_check_words_with_tables(tail, tail_count, from_zero);
  words.crc16 =
      static_cast<uint16_t>(from_zero.crc16 ^ carry_over_zeros(arc_shift, words.crc16, count));
  words.crc32 =
      static_cast<uint32_t>(from_zero.crc32 ^ carry_over_zeros(crc32_shift, words.crc32, count));
  words.ccitt =
      static_cast<uint16_t>(from_zero.ccitt ^ carry_over_zeros(mcrf_shift, words.ccitt, count));
}

__attribute__((target("pclmul,sse4.1"))) inline __m128i fold_lane(__m128i x, __m128i by) {
  return _mm_xor_si128(_mm_clmulepi64_si128(x, by, 0x00), _mm_clmulepi64_si128(x, by, 0x11));
}

__attribute__((target("pclmul,sse4.1"))) inline __m128i multipliers_128(const fold_pair& k) {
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
  for (int i = 1; i < 4; ++i) x = _mm_xor_si128(fold_lane(x, by_16), lanes[i]);
  for (; count - done >= 16; done += 16)
    x = _mm_xor_si128(fold_lane(x, by_16), load_lane(block + done));
  alignas(16) uint8_t folded[16];
  _mm_store_si128(reinterpret_cast<__m128i*>(folded), x);
  finish_words(folded, block + done, count - done, count, words);
}

}  // namespace

void build_fold_constants() {
  const uint64_t common =
      gf2_multiply(gf2_multiply(gf2_divide(CRC16_ARC_POLY.normal, 0x3u, 1), CRC32_POLY.normal),
                   CRC16_MCRF4XX_POLY.normal);
  const uint64_t reflected_common = reflected_low_terms(common, COMMON_DEGREE);
  fold_by_16 = fold_multipliers(reflected_common, 128);
  fold_by_64 = fold_multipliers(reflected_common, 512);
  fold_by_128 = fold_multipliers(reflected_common, 1024);
  fold_by_256 = fold_multipliers(reflected_common, 2048);
  for (auto [shift, poly] :
       {std::pair{&arc_shift, CRC16_ARC_POLY}, std::pair{&crc32_shift, CRC32_POLY},
        std::pair{&mcrf_shift, CRC16_MCRF4XX_POLY}})
    *shift = {poly.degree, reflected_low_terms(poly.normal, poly.degree), SIZE_MAX, 0};
}

__attribute__((target("pclmul,sse4.1"))) void update_check_words_with_pclmul(const uint8_t* block,
                                                                             size_t count,
                                                                             check_words& words) {
  if (count < FOLD_MINIMUM) {
    update_check_words_with_tables(block, count, words);
    return;
  }
  const __m128i by_64 = multipliers_128(fold_by_64);
  __m128i lanes[4];
  for (int i = 0; i < 4; ++i) lanes[i] = load_lane(block + 16 * i);
  size_t done = 64;
  for (; count - done >= 64; done += 64) {
    for (int i = 0; i < 4; ++i)
      lanes[i] = _mm_xor_si128(fold_lane(lanes[i], by_64), load_lane(block + done + 16 * i));
  }
  fold_down(lanes, block, done, count, words);
}

// Two lanes to a register: four registers fold 128 bytes at a step.
__attribute__((target("vpclmulqdq,avx2,pclmul,sse4.1"))) void update_check_words_with_vpclmul(
    const uint8_t* block, size_t count, check_words& words) {
  if (count < 2 * FOLD_MINIMUM) {
    update_check_words_with_pclmul(block, count, words);
    return;
  }
  const __m256i by_128 = _mm256_broadcastsi128_si256(multipliers_128(fold_by_128));
  __m256i wide[4];
  for (int i = 0; i < 4; ++i)
    wide[i] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + 32 * i));
  size_t done = 128;
  for (; count - done >= 128; done += 128) {
    for (int i = 0; i < 4; ++i) {
      const __m256i folded = _mm256_xor_si256(_mm256_clmulepi64_epi128(wide[i], by_128, 0x00),
                                              _mm256_clmulepi64_epi128(wide[i], by_128, 0x11));
      wide[i] = _mm256_xor_si256(
          folded, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + done + 32 * i)));
    }
  }
  // Eight lanes in stream order: the first four become one and stand for them, then the same
  // with the next four after it.
  const __m128i by_64 = multipliers_128(fold_by_64);
  __m128i lanes[8];
  for (int i = 0; i < 4; ++i) {
    lanes[2 * i] = _mm256_castsi256_si128(wide[i]);
    lanes[2 * i + 1] = _mm256_extracti128_si256(wide[i], 1);
  }
  __m128i first[4];
  for (int i = 0; i < 4; ++i) first[i] = _mm_xor_si128(fold_lane(lanes[i], by_64), lanes[i + 4]);
  fold_down(first, block, done, count, words);
}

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

// Four lanes to a register: four registers fold 256 bytes at a step. Afterwards the first two
// registers are folded 128 bytes forward onto the last two, the first of those 64 bytes onto the
// last, and its four lanes go on as the narrower engines' do.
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
  alignas(64) uint8_t folded[64];
  _mm512_store_si512(folded, last);
  __m128i lanes[4];
  for (int i = 0; i < 4; ++i)
    lanes[i] = _mm_load_si128(reinterpret_cast<const __m128i*>(folded + 16 * i));
  fold_down(lanes, block, done, count, words);
}
