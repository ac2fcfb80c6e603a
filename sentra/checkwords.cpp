// The choice of engine, made once at run time, and the updates that go by it. The engines know
// nothing of each other's choosing: this file alone calls both the table engine and the folds.
#include "sentra/checkwords.h"

#include <initializer_list>

#include "sentra/checkwords_engines.h"
#include "sentra/checkwords_fold.h"
#include "sentra/checkwords_tables.h"

crc_engine crc_engine_in_use = CRC_ENGINE_TABLES;

namespace {

using update_fn = void (*)(const uint8_t*, size_t, check_words&);
// Each engine's update, in the order of crc_engine.
const update_fn engine_updates[] = {update_check_words_with_tables, update_check_words_with_pclmul,
                                    update_check_words_with_vpclmul,
                                    update_check_words_with_vpclmul512};

// The engine's words against the tables' over a sample long enough for its widest step, cut
// where each engine's steps end differently, from start values that are not the usual ones.
bool agrees_with_tables(update_fn update) {
  static uint8_t sample[3 * 1024 + 77];
  for (size_t i = 0; i < sizeof sample; ++i) sample[i] = static_cast<uint8_t>(i * 167u + 13u);
  for (size_t count : {sizeof sample, size_t{1024}, size_t{511}, size_t{300}, size_t{64}}) {
    check_words by_tables = {0x1234u, 0x89ABCDEFu, 0x5A5Au}, by_engine = by_tables;
    update_check_words_with_tables(sample, count, by_tables);
    update(sample, count, by_engine);
    if (by_engine.crc16 != by_tables.crc16 || by_engine.crc32 != by_tables.crc32 ||
        by_engine.ccitt != by_tables.ccitt)
      return false;
  }
  return true;
}

}  // namespace

void build_crc_tables() {
  build_word_tables();
  build_fold_constants();
  crc_use_engine(crc_best_engine());
}

int crc_engine_usable(crc_engine engine) {
  switch (engine) {
    case CRC_ENGINE_TABLES:
      return 1;
    case CRC_ENGINE_PCLMUL:
      return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    case CRC_ENGINE_VPCLMUL:
      return crc_engine_usable(CRC_ENGINE_PCLMUL) && __builtin_cpu_supports("avx2") &&
             __builtin_cpu_supports("vpclmulqdq");
    case CRC_ENGINE_VPCLMUL512:
      return crc_engine_usable(CRC_ENGINE_VPCLMUL) && __builtin_cpu_supports("avx512f");
  }
  return 0;
}

crc_engine crc_best_engine() {
  for (crc_engine engine : {CRC_ENGINE_VPCLMUL512, CRC_ENGINE_VPCLMUL, CRC_ENGINE_PCLMUL}) {
    if (crc_engine_usable(engine) && agrees_with_tables(engine_updates[engine])) return engine;
  }
  return CRC_ENGINE_TABLES;
}

int crc_use_engine(crc_engine engine) {
  if (!crc_engine_usable(engine)) return -1;
  crc_engine_in_use = engine;
  return 0;
}

void update_check_words_over(const uint8_t* block, size_t count, check_words& words) {
  engine_updates[crc_engine_in_use](block, count, words);
}
