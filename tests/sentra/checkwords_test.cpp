#include "sentra/checkwords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "sentra/checkwords_tables.h"
#include "tests/sentra/reference_crc.h"
#include "tests/sentra/separate_words.h"

namespace {

struct words {
  uint16_t arc;
  uint32_t crc32;  // complemented, as the caller stores it
  uint16_t mcrf;
};

// The three words over a stream cut into blocks of the given sizes (the last size repeats), taken
// apart by the table engine: the table words through update_crc16_crc32, the nibble word through
// ccitt_first on the first block and ccitt_next after.
words words_in_blocks(const uint8_t* data, size_t length, const std::vector<size_t>& sizes) {
  uint16_t arc = 0;
  uint32_t crc32 = 0xFFFFFFFF;
  // Stays 0 for an empty stream, because the loop then never reaches ccitt_first.
  uint16_t mcrf = 0;
  size_t at = 0;
  for (size_t k = 0; at < length; ++k) {
    // Once k runs past the list the last size repeats, and the end of the data trims the final
    // block. For 20000 bytes cut as {7, 1, 8191, 300, 2, 4095, 13} the seven sizes take 12609
    // bytes, then 568 more blocks of 13 leave a last one of 7. The list must not be empty, a
    // repeating last size of 0 would never advance, and a size above 32767 would not fit the
    // int16_t count.
    const size_t n = std::min(sizes[std::min(k, sizes.size() - 1)], length - at);
    update_crc16_crc32(data + at, static_cast<int16_t>(n), arc, crc32);
    mcrf = at == 0 ? ccitt_first(data + at, static_cast<uint16_t>(n))
                   : ccitt_next(mcrf, data + at, static_cast<uint16_t>(n));
    at += n;
  }
  return {arc, ~crc32, mcrf};
}

words words_in_blocks(const std::vector<uint8_t>& data, const std::vector<size_t>& sizes) {
  return words_in_blocks(data.data(), data.size(), sizes);
}

// The same through the one combined pass.
words words_in_one_pass(const uint8_t* data, size_t length, const std::vector<size_t>& sizes) {
  // The CCITT register starts at 0xFFFF even when no block follows, so an empty stream gives
  // 0xFFFF here but 0 from words_in_blocks.
  check_words w = {0, 0xFFFFFFFF, 0xFFFF};
  size_t at = 0;
  for (size_t k = 0; at < length; ++k) {
    const size_t n = std::min(sizes[std::min(k, sizes.size() - 1)], length - at);
    update_check_words(data + at, static_cast<int16_t>(n), w);
    at += n;
  }
  return {w.crc16, ~w.crc32, w.ccitt};
}

words words_in_one_pass(const std::vector<uint8_t>& data, const std::vector<size_t>& sizes) {
  return words_in_one_pass(data.data(), data.size(), sizes);
}

class CheckWords : public ::testing::Test {
 protected:
  // Both the update functions and the tests that read table entries directly need filled tables;
  // the reference CRC needs none.
  void SetUp() override { build_crc_tables(); }
};

TEST_F(CheckWords, TableEntriesAreTheStandardByteRemainders) {
  EXPECT_EQ(crc16_table[0], 0x0000);
  EXPECT_EQ(crc16_table[1], 0xC0C1);
  // Byte 0x80 has only its top bit set: seven right shifts bring it to bit 0 and the eighth pushes
  // it out, leaving just the reflected polynomial. Entry 128 of the CRC-32 table is its polynomial
  // for the same reason.
  EXPECT_EQ(crc16_table[128], 0xA001);
  EXPECT_EQ(crc16_table[255], 0x4040);
  EXPECT_EQ(crc32_table[0], 0x00000000u);
  EXPECT_EQ(crc32_table[1], 0x77073096u);
  EXPECT_EQ(crc32_table[128], 0xEDB88320u);
  EXPECT_EQ(crc32_table[255], 0x2D02EF8Du);
}

struct catalogue_case {
  const char* label;
  std::vector<uint8_t> data;
  uint16_t arc;
  uint32_t crc32;
  uint16_t mcrf;
};

TEST_F(CheckWords, CatalogueAndSingleByteValues) {
  const std::string digits = "123456789";
  // Byte FF shows the effect of the start values. From 0 the ARC register picks table entry 255,
  // 0x4040. The CRC-32 register of all ones cancels the byte to index 0, leaving 0x00FFFFFF, which
  // complements to 0xFF000000; the 0xFFFF register likewise leaves 0x00FF.
  const catalogue_case cases[] = {
      {"digits 1-9", std::vector<uint8_t>(digits.begin(), digits.end()), 0xBB3D, 0xCBF43926,
       0x6F91},
      {"byte 00", {0x00}, 0x0000, 0xD202EF8D, 0x0F87},
      {"byte FF", {0xFF}, 0x4040, 0xFF000000, 0x00FF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const words w = words_in_blocks(c.data, {c.data.size()});
    EXPECT_EQ(w.arc, c.arc);
    EXPECT_EQ(w.crc32, c.crc32);
    EXPECT_EQ(w.mcrf, c.mcrf);
    // The reference agrees with the catalogue, so it can judge the streams below.
    EXPECT_EQ(reference_crc(CRC16_ARC, c.data), c.arc);
    EXPECT_EQ(reference_crc(CRC32, c.data), c.crc32);
    EXPECT_EQ(reference_crc(CRC16_MCRF4XX, c.data), c.mcrf);
  }
}

struct cut_case {
  const char* label;
  size_t length;
  std::vector<size_t> sizes;
};

// A register lost or restarted at a cut shows up here, since the reference sees the stream whole.
// The 8191-byte blocks are one short of a multiple of eight, so each full one ends in a seven-byte
// remainder.
TEST_F(CheckWords, AnyCutIntoBlocksGivesTheReferenceWords) {
  const cut_case cases[] = {
      {"one block", 5000, {5000}},
      {"1-byte blocks", 3000, {1}},
      {"8191-byte blocks", 3 * 8191 + 17, {8191}},
      {"uneven blocks", 20000, {7, 1, 8191, 300, 2, 4095, 13}},
      {"a last block of 1", 8192, {8191}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::vector<uint8_t> data = sample_bytes(c.length, static_cast<uint32_t>(c.length));
    const uint32_t arc = reference_crc(CRC16_ARC, data);
    const uint32_t crc32 = reference_crc(CRC32, data);
    const uint32_t mcrf = reference_crc(CRC16_MCRF4XX, data);
    const words separate = words_in_blocks(data, c.sizes);
    EXPECT_EQ(separate.arc, arc);
    EXPECT_EQ(separate.crc32, crc32);
    EXPECT_EQ(separate.mcrf, mcrf);
    const words combined = words_in_one_pass(data, c.sizes);
    EXPECT_EQ(combined.arc, arc);
    EXPECT_EQ(combined.crc32, crc32);
    EXPECT_EQ(combined.mcrf, mcrf);
  }
}

// Starting from 0 makes the CRC linear: the register after several bytes is the XOR of what each
// gives alone, followed by zeros for the bytes after it. That is why entry [k][i] must equal the
// CRC of byte i and k zeros, for example 05 00 00 for k = 2, i = 5.
TEST_F(CheckWords, EverySliceEntryIsItsByteFollowedByZeros) {
  // The reference from a register of 0 with no final XOR gives the register itself.
  const crc_parameters arc = {16, 0x8005, 0, true, 0};
  const crc_parameters crc32 = {32, 0x04C11DB7, 0, true, 0};
  const crc_parameters mcrf = {16, 0x1021, 0, true, 0};
  for (int k = 0; k < CRC_SLICES; ++k) {
    for (int i = 0; i < 256; ++i) {
      std::vector<uint8_t> bytes(static_cast<size_t>(k) + 1, 0);
      bytes[0] = static_cast<uint8_t>(i);
      SCOPED_TRACE("slice " + std::to_string(k) + " entry " + std::to_string(i));
      ASSERT_EQ(crc16_slices[k][i], reference_crc(arc, bytes));
      ASSERT_EQ(crc32_slices[k][i], reference_crc(crc32, bytes));
      ASSERT_EQ(ccitt_slices[k][i], reference_crc(mcrf, bytes));
    }
  }
}

TEST_F(CheckWords, EveryLengthAndOffsetAroundTheEightByteStep) {
  // Every way a block can meet the eight-byte step: each length from nothing to eight steps, at
  // each offset from an eight-byte boundary in memory, alone and after a head of three bytes
  // that leaves every register far from its start.
  constexpr size_t HEAD = 3;
  // The furthest read ends at offset 7 + 3 + 64 = 74, inside these 75 bytes.
  const std::vector<uint8_t> source = sample_bytes(8 + HEAD + 64, 11);
  const uint8_t* const aligned = source.data();  // the heap gives at least eight-byte alignment
  for (size_t offset = 0; offset < 8; ++offset) {
    for (size_t length = 0; length <= 64; ++length) {
      for (const bool after_head : {false, true}) {
        SCOPED_TRACE("offset " + std::to_string(offset) + " length " + std::to_string(length) +
                     (after_head ? " after the head" : " alone"));
        const uint8_t* const start = aligned + offset;
        const size_t total = length + (after_head ? HEAD : 0);
        // A cut of {0} is harmless for a total of 0, as the feeding loops stop before they take a
        // size.
        std::vector<size_t> cut = {total};
        if (after_head)
          cut = length == 0 ? std::vector<size_t>{HEAD} : std::vector<size_t>{HEAD, length};
        const uint32_t arc = reference_crc(CRC16_ARC, start, total);
        const uint32_t crc32 = reference_crc(CRC32, start, total);
        const uint32_t mcrf = reference_crc(CRC16_MCRF4XX, start, total);
        const words separate = words_in_blocks(start, total, cut);
        ASSERT_EQ(separate.arc, arc);
        ASSERT_EQ(separate.crc32, crc32);
        ASSERT_EQ(separate.mcrf, total > 0 ? mcrf : 0u);  // no block, no ccitt_first
        const words combined = words_in_one_pass(start, total, cut);
        ASSERT_EQ(combined.arc, arc);
        ASSERT_EQ(combined.crc32, crc32);
        ASSERT_EQ(combined.mcrf, mcrf);
      }
    }
  }
}

TEST_F(CheckWords, EveryByteValueStepsLikeTheReference) {
  // Each byte after a varied register: the nibble step and both tables for all 256 values.
  std::vector<uint8_t> data;
  // Pairing i with 255 - i makes every value occur twice, after different registers. One-byte
  // blocks send only the first byte through ccitt_first and the other 511 through ccitt_next.
  for (int i = 0; i < 256; ++i) {
    data.push_back(static_cast<uint8_t>(i));
    data.push_back(static_cast<uint8_t>(255 - i));
  }
  const words w = words_in_blocks(data, {1});
  EXPECT_EQ(w.arc, reference_crc(CRC16_ARC, data));
  EXPECT_EQ(w.crc32, reference_crc(CRC32, data));
  EXPECT_EQ(w.mcrf, reference_crc(CRC16_MCRF4XX, data));
}

TEST_F(CheckWords, CountsOfZeroOrLessLeaveTheRegisters) {
  const uint8_t byte = 0x5A;
  // The count is signed: -32768 read as unsigned would mean 32768 bytes from a one-byte buffer.
  for (int16_t count : {0, -1, -32768}) {
    uint16_t arc = 0x1234;
    uint32_t crc32 = 0x89ABCDEF;
    update_crc16_crc32(&byte, count, arc, crc32);
    EXPECT_EQ(arc, 0x1234);
    EXPECT_EQ(crc32, 0x89ABCDEFu);
    check_words w = {0x1234, 0x89ABCDEF, 0x4321};
    update_check_words(&byte, count, w);
    EXPECT_EQ(w.crc16, 0x1234);
    EXPECT_EQ(w.crc32, 0x89ABCDEFu);
    EXPECT_EQ(w.ccitt, 0x4321);
  }
  EXPECT_EQ(ccitt_next(0x4321, &byte, 0), 0x4321);
  // With no bytes ccitt_first returns its bare start value; the 0 for an empty stream comes from
  // not calling it at all.
  EXPECT_EQ(ccitt_first(&byte, 0), 0xFFFF);
}

// Pins down that the two functions differ only in where the register starts.
TEST_F(CheckWords, CcittNextFromFFFFIsCcittFirst) {
  const std::vector<uint8_t> data = sample_bytes(777, 3);
  EXPECT_EQ(ccitt_next(0xFFFF, data.data(), 777), ccitt_first(data.data(), 777));
}

}  // namespace

namespace {

// The reference registers after every byte of data from the given start registers: entry n is
// the three registers over the first n bytes, bit by bit.
std::vector<check_words> reference_after_each_byte(const uint8_t* data, size_t size,
                                                   check_words start) {
  // One pass keeps the registers for every prefix, so a caller can test all lengths without
  // recomputing each from the start. There is one entry more than there are bytes, because entry 0
  // is the empty prefix.
  std::vector<check_words> after(size + 1);
  after[0] = start;
  for (size_t n = 0; n < size; ++n) {
    check_words w = after[n];
    const uint8_t v = data[n];
    for (int bit = 0; bit < 8; ++bit) {
      const bool in = ((v >> bit) & 1u) != 0;
      // All three feedback bits are taken before any register shifts. A polynomial goes in when
      // the outgoing low bit differs from the data bit: from crc16 = 0, byte 01 gives 0xA001 on
      // its first step and 0xC0C1 after the other seven, which is table entry 1.
      const bool a = ((w.crc16 & 1u) != 0) != in, b = ((w.crc32 & 1u) != 0) != in,
                 c = ((w.ccitt & 1u) != 0) != in;
      w.crc16 = static_cast<uint16_t>((w.crc16 >> 1) ^ (a ? 0xA001u : 0));
      w.crc32 = (w.crc32 >> 1) ^ (b ? 0xEDB88320u : 0);
      w.ccitt = static_cast<uint16_t>((w.ccitt >> 1) ^ (c ? 0x8408u : 0));
    }
    after[n + 1] = w;
  }
  return after;
}

class CheckWordEngines : public CheckWords, public ::testing::WithParamInterface<crc_engine> {
 protected:
  // The engine is shared by the whole process. Without this, later tests would run on whichever
  // engine was selected last; it also runs after a failed assertion or a skip.
  void TearDown() override { crc_use_engine(crc_best_engine()); }
};

}  // namespace

// Every length from 0 to 4096 at every alignment from 0 to 63, from random start registers,
// against the bit-by-bit registers and the table code.
TEST_P(CheckWordEngines, EqualTheReferenceAtEveryLengthAndAlignment) {
  if (!crc_engine_usable(GetParam())) GTEST_SKIP() << "this processor can't run it";
  // The fixed seed repeats the same bytes and start registers on every run, so a reported length
  // and alignment can be reproduced.
  std::mt19937 random(4096);
  std::vector<uint8_t> data(4096 + 64);
  for (auto& b : data) b = static_cast<uint8_t>(random());
  // The buffer itself need not start on a 64-byte boundary: 64 consecutive offsets meet every
  // alignment anyway.
  for (size_t align = 0; align < 64; ++align) {
    const check_words start = {static_cast<uint16_t>(random()), static_cast<uint32_t>(random()),
                               static_cast<uint16_t>(random())};
    const uint8_t* p = data.data() + align;
    const std::vector<check_words> expected = reference_after_each_byte(p, 4096, start);
    for (int n = 0; n <= 4096; ++n) {
      // Both copies restart from the same registers for each length, so one wrong length does not
      // spoil the next.
      check_words by_tables = start, by_engine = start;
      ASSERT_EQ(crc_use_engine(CRC_ENGINE_TABLES), 0);
      update_check_words(p, static_cast<int16_t>(n), by_tables);
      ASSERT_EQ(crc_use_engine(GetParam()), 0);
      update_check_words(p, static_cast<int16_t>(n), by_engine);
      const check_words& want = expected[static_cast<size_t>(n)];
      ASSERT_TRUE(by_engine.crc16 == want.crc16 && by_engine.crc32 == want.crc32 &&
                  by_engine.ccitt == want.ccitt && by_tables.crc16 == want.crc16 &&
                  by_tables.crc32 == want.crc32 && by_tables.ccitt == want.ccitt)
          << "length " << n << " at alignment " << align;
    }
  }
}

// Random blocks of up to the largest count, one after another as a file is read.
TEST_P(CheckWordEngines, EqualTheTablesOverRandomBlocks) {
  if (!crc_engine_usable(GetParam())) GTEST_SKIP() << "this processor can't run it";
  std::mt19937 random(8191);
  // Room for the largest int16_t count, 32767, at the largest offset, 63.
  std::vector<uint8_t> data(32767 + 64);
  // These registers carry on from block to block, so a difference is caught at the block that
  // caused it. Here the tables are the only yardstick.
  check_words by_tables = {0, 0xFFFFFFFFu, 0xFFFFu}, by_engine = by_tables;
  for (int block = 0; block < 200; ++block) {
    const int n = static_cast<int>(random() % 32768);
    const size_t at = random() % 64;
    for (int i = 0; i < n; ++i) data[at + static_cast<size_t>(i)] = static_cast<uint8_t>(random());
    ASSERT_EQ(crc_use_engine(CRC_ENGINE_TABLES), 0);
    update_check_words(data.data() + at, static_cast<int16_t>(n), by_tables);
    ASSERT_EQ(crc_use_engine(GetParam()), 0);
    update_check_words(data.data() + at, static_cast<int16_t>(n), by_engine);
    ASSERT_TRUE(by_engine.crc16 == by_tables.crc16 && by_engine.crc32 == by_tables.crc32 &&
                by_engine.ccitt == by_tables.ccitt)
        << "block " << block << " of " << n;
  }
}

// Pieces of many blocks, beyond what a 16-bit count holds, as the checker folds them: after each
// the words of the table code over the same piece, and at the end the words of the plain
// bit-by-bit reference over the whole stream.
TEST_P(CheckWordEngines, EqualTheReferenceOverPiecesOfAnyLength) {
  if (!crc_engine_usable(GetParam())) GTEST_SKIP() << "this processor can't run it";
  std::mt19937 random(270303);
  const size_t pieces[] = {0, 1, 127, 128, 255, 256, 32767, 32768, 65536 + 17, 270303, 1 << 20};
  check_words by_engine = {0, 0xFFFFFFFFu, 0xFFFFu}, by_tables = by_engine;
  std::vector<uint8_t> stream, data;
  for (size_t n : pieces) {
    const size_t align = random() % 64;
    data.resize(align + n);
    for (auto& b : data) b = static_cast<uint8_t>(random());
    ASSERT_EQ(crc_use_engine(GetParam()), 0);
    update_check_words_over(data.data() + align, n, by_engine);
    ASSERT_EQ(crc_use_engine(CRC_ENGINE_TABLES), 0);
    update_check_words_over(data.data() + align, n, by_tables);
    ASSERT_TRUE(by_engine.crc16 == by_tables.crc16 && by_engine.crc32 == by_tables.crc32 &&
                by_engine.ccitt == by_tables.ccitt)
        << "a piece of " << n << " at alignment " << align;
    stream.insert(stream.end(), data.begin() + static_cast<long>(align), data.end());
  }
  EXPECT_EQ(by_engine.crc16, reference_crc(CRC16_ARC, stream));
  EXPECT_EQ(static_cast<uint32_t>(~by_engine.crc32), reference_crc(CRC32, stream));
  EXPECT_EQ(by_engine.ccitt, reference_crc(CRC16_MCRF4XX, stream));
}

std::string engine_name(const ::testing::TestParamInfo<crc_engine>& info) {
  static const char* const names[] = {"tables", "pclmul", "vpclmul", "vpclmul512"};
  return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(Each, CheckWordEngines,
                         ::testing::Values(CRC_ENGINE_TABLES, CRC_ENGINE_PCLMUL, CRC_ENGINE_VPCLMUL,
                                           CRC_ENGINE_VPCLMUL512),
                         engine_name);

TEST_F(CheckWords, TheFastestEngineTheProcessorRunsIsTaken) {
  EXPECT_EQ(crc_engine_in_use, crc_best_engine());
  EXPECT_EQ(crc_engine_usable(crc_best_engine()), 1);
}
