// The three check words taken over each executable, CRC-16/ARC, CRC-32 and CRC-16/MCRF4XX, and
// the choice of the engine that takes them: the slice tables (checkwords_tables.h), or folding
// by carry-less multiplication sixteen bytes to a lane (PCLMULQDQ), thirty-two (VPCLMULQDQ on
// AVX2 registers) or sixty-four (VPCLMULQDQ on AVX-512 registers). The words are the same every
// way. The running registers belong to the caller.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sentra/checkwords_registers.h"

// Builds every engine's tables, then takes the fastest engine that the processor runs and that
// gives the tables' words over a sample, so that an engine the processor runs wrongly is never
// taken. Called once before any update.
void build_crc_tables();

// Advances the three registers over a piece of any length, by the engine in use: the program's
// blocks, read several at a time, are folded at once.
void update_check_words_over(const uint8_t* block, size_t count, check_words& words);

enum crc_engine { CRC_ENGINE_TABLES, CRC_ENGINE_PCLMUL, CRC_ENGINE_VPCLMUL, CRC_ENGINE_VPCLMUL512 };
extern crc_engine crc_engine_in_use;       // set by crc_use_engine alone
int crc_engine_usable(crc_engine engine);  // 1 when this processor runs it, else 0
crc_engine crc_best_engine();
int crc_use_engine(crc_engine engine);  // 0, or -1 (nothing changed) when it can't run here
