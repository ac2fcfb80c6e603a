// What the folding engines share: the fold's multipliers, and the words from what a fold leaves.
//
// The three generator polynomials divide one polynomial of degree 63, their least common
// multiple (the two CRC-16 polynomials share the factor x + 1). A block's bits, taken as one
// polynomial, are folded modulo that common multiple: sixteen bytes at a time are multiplied
// forward by a power of x and added to the bytes that far ahead, until sixteen bytes and the
// tail are left. What is left has, under each generator, the block's own remainder, so the
// three words are taken from it by the table engine, from a register of 0. A register's start
// value adds, by linearity, the start value carried over the block's length in zero bytes.
//
// Reflected words take the first bit of the stream as the highest power. Loaded little-endian,
// bit j of a sixteen-byte lane is then the coefficient of x^(127 - j), and a carry-less product
// of two such halves comes out one place short; the fold's powers are taken one lower to
// match.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sentra/checkwords_registers.h"

// Below this many bytes a block goes by the tables: the fold needs four lanes of sixteen to start.
constexpr size_t FOLD_MINIMUM = 128;

// Multipliers for a lane: the low half by x^(distance + 63), the high one by x^(distance - 1),
// reflected in 64 bits (the residue of degree below 63 stands one place up).
struct fold_pair {
  uint64_t low, high;
};
// A lane folded 16, 64, 128 and 256 bytes forward.
extern fold_pair fold_by_16, fold_by_64, fold_by_128, fold_by_256;

// The multipliers and the zero-byte powers; built with the tables.
void build_fold_constants();

// The block's words from a register of 0 over the sixteen folded bytes and the tail, then each
// start value carried over the whole block of count bytes.
void finish_folded_words(const uint8_t folded[16], const uint8_t* tail, size_t tail_count,
                         size_t count, check_words& words);
