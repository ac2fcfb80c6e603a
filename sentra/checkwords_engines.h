// The folding engines, for checkwords.cpp to choose from beside the table engine. Each goes by
// the narrower one below a block it can fold, and the table engine below FOLD_MINIMUM bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sentra/checkwords_registers.h"

// Sixteen bytes to a lane, four lanes at a step (PCLMULQDQ).
void update_check_words_with_pclmul(const uint8_t* block, size_t count, check_words& words);
// Thirty-two bytes to a register (VPCLMULQDQ on AVX2 registers).
void update_check_words_with_vpclmul(const uint8_t* block, size_t count, check_words& words);
// Sixty-four bytes to a register (VPCLMULQDQ on AVX-512 registers).
void update_check_words_with_vpclmul512(const uint8_t* block, size_t count, check_words& words);

// How every fold ends, by PCLMULQDQ: the 64 bytes a wider fold leaves at done, four lanes in
// stream order, folded to one lane, then on over the block's whole lanes up to count; the words
// from what is left.
void fold_down_lanes(const uint8_t lanes[64], const uint8_t* block, size_t done, size_t count,
                     check_words& words);
