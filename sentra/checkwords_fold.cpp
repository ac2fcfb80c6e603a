// The fold's multipliers and the words from what a fold leaves: plain arithmetic over GF(2), no
// processor's instructions of its own.
#include "sentra/checkwords_fold.h"

#include <utility>

#include "sentra/checkwords_tables.h"

fold_pair fold_by_16, fold_by_64, fold_by_128, fold_by_256;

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

fold_pair fold_multipliers(uint64_t reflected_common, int distance_bits) {
  const auto power = [&](int e) {
    return power_of_x(static_cast<uint64_t>(e), COMMON_DEGREE, reflected_common) << 1;
  };
  return {power(distance_bits + 63), power(distance_bits - 1)};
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

void finish_folded_words(const uint8_t folded[16], const uint8_t* tail, size_t tail_count,
                         size_t count, check_words& words) {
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
