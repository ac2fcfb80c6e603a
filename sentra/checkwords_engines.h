// The ways of advancing the three words over a block, for checkwords.cpp to choose from.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sentra/checkwords.h"

// Below this many bytes a block goes by the tables: the fold needs four lanes of sixteen to start.
constexpr size_t FOLD_MINIMUM = 128;

void update_check_words_with_tables(const uint8_t* block, size_t count, check_words& words);
void update_check_words_with_pclmul(const uint8_t* block, size_t count, check_words& words);
void update_check_words_with_vpclmul(const uint8_t* block, size_t count, check_words& words);
void update_check_words_with_vpclmul512(const uint8_t* block, size_t count, check_words& words);

// The fold's multipliers and the zero-byte powers; built with the tables.
void build_fold_constants();
