/*
 * Checks the signing half of the checker. hide_values must make entries from which expected_value
 * gives the values back, though neither half of a nonzero value can be read in the table's bytes.
 * sign_release must fill such a table from files, with values equal to those of
 * reference_check_value, or fail as a whole. write_table_source must print the table as source
 * text. The tests that need files write them under relative names, which works because SentraDir
 * makes a fresh directory the current one.
 */
#include "sentra/signing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sentra/checkwords.h"
#include "tests/sentra/reference_crc.h"
#include "tests/sentra/sentra_fixture.h"

namespace {

// Lays each word out low byte first whatever the machine's own order, so 0x1234 becomes 34 12 and
// an entry takes eight bytes.
std::vector<uint8_t> table_bytes(const expected_entry* table, int count) {
  std::vector<uint8_t> bytes;
  for (int i = 0; i < count; ++i) {
    for (uint16_t w : {table[i].w0, table[i].w1, table[i].w2, table[i].w3}) {
      bytes.push_back(static_cast<uint8_t>(w & 0xFF));
      bytes.push_back(static_cast<uint8_t>(w >> 8));
    }
  }
  return bytes;
}

// Whether the 16-bit half stands anywhere in the bytes, in either byte order.
bool holds_half(const std::vector<uint8_t>& bytes, uint16_t half) {
  // The step is one byte, not one word, so a half that straddles two words or two entries is found
  // as well.
  for (size_t i = 0; i + 1 < bytes.size(); ++i) {
    const uint16_t little = static_cast<uint16_t>(bytes[i] | (bytes[i + 1] << 8));
    const uint16_t big = static_cast<uint16_t>((bytes[i] << 8) | bytes[i + 1]);
    if (little == half || big == half) return true;
  }
  return false;
}

// Searches the whole table for each value, so a half of one file's value that shows up in another
// file's entry fails too. A nonzero value with a zero half, such as 0x00010000, is still searched
// for, which demands that no two neighbouring bytes are both 0.
void expect_hidden(const expected_entry* table, int count) {
  const std::vector<uint8_t> bytes = table_bytes(table, count);
  for (int i = 0; i < count; ++i) {
    const uint32_t value = expected_value(table[i]);
    if (value == 0) continue;
    EXPECT_FALSE(holds_half(bytes, static_cast<uint16_t>(value >> 16))) << std::hex << value;
    EXPECT_FALSE(holds_half(bytes, static_cast<uint16_t>(value & 0xFFFF))) << std::hex << value;
  }
}

TEST(HideValues, GiveTheValuesBackAndNeverShowThem) {
  const uint32_t awkward[] = {1,          0x00010000, 0xFFFF0000, 0x0000FFFF,
                              0x12341234, 0xFFFFFFFF, 0x00FF00FF, 0x80000000};
  std::vector<uint32_t> values(std::begin(awkward), std::end(awkward));
  uint32_t x = 12345;
  // The product wraps at 32 bits and the seed is fixed, so each run tries the same 3008 values.
  for (int i = 0; i < 3000; ++i) values.push_back(x = x * 1664525u + 1013904223u);
  for (const uint32_t value : values) {
    // The same value for all four files, and four related ones.
    for (const uint32_t step : {0u, 0x01000193u}) {
      uint32_t four[CHECK_FILES];
      // Step 0 leaves four equal values; the other step gives value, then value ^ 0x01000193, ^
      // 0x02000326 and ^ 0x030004B9.
      for (int i = 0; i < CHECK_FILES; ++i) four[i] = value ^ (step * static_cast<uint32_t>(i));
      expected_entry table[CHECK_FILES];
      ASSERT_EQ(hide_values(four, table), 0) << std::hex << value;
      for (int i = 0; i < CHECK_FILES; ++i) ASSERT_EQ(expected_value(table[i]), four[i]);
      expect_hidden(table, CHECK_FILES);
      // expect_hidden only records its failures, so without this return a broken scheme would go
      // on to report for thousands of values.
      if (::testing::Test::HasFailure()) return;
    }
  }
}

TEST(HideValues, TheSameEveryTimeAlsoBesideAFileNotGiven) {
  const uint32_t values[CHECK_FILES] = {0, 0xCAFEF00D, 0xCAFEF00D, 0x1234};
  expected_entry first[CHECK_FILES];
  expected_entry again[CHECK_FILES];
  ASSERT_EQ(hide_values(values, first), 0);
  ASSERT_EQ(hide_values(values, again), 0);
  EXPECT_EQ(table_bytes(first, CHECK_FILES), table_bytes(again, CHECK_FILES));
  EXPECT_EQ(expected_value(first[0]), 0u);
  // The same value hides differently for two files.
  EXPECT_NE(table_bytes(&first[1], 1), table_bytes(&first[2], 1));
}

class SignRelease : public SentraDir {};

TEST_F(SignRelease, HoldsTheCheckValuesOfTheGivenFiles) {
  const auto lumen = sample_bytes(20000, 1);
  const auto pagino = sample_bytes(8191, 2);
  write_file("lumen.bin", lumen);
  write_file("pagino.bin", pagino);
  const char* const paths[CHECK_FILES] = {nullptr, "lumen.bin", nullptr, "pagino.bin"};
  expected_entry table[CHECK_FILES];
  ASSERT_EQ(sign_release(paths, table), 0);
  EXPECT_EQ(expected_value(table[0]), 0u);
  EXPECT_EQ(expected_value(table[1]), reference_check_value(lumen));
  EXPECT_EQ(expected_value(table[2]), 0u);
  EXPECT_EQ(expected_value(table[3]), reference_check_value(pagino));
  expect_hidden(table, CHECK_FILES);

  uint32_t value = 0;
  EXPECT_EQ(file_check_value("lumen.bin", &value), 0);
  EXPECT_EQ(value, reference_check_value(lumen));
  EXPECT_EQ(file_check_value("absent.bin", &value), -1);
  // A null path leaves its entry at 0, but a path that can't be read fails the signing.
  const char* const missing[CHECK_FILES] = {"absent.bin", nullptr, nullptr, nullptr};
  EXPECT_EQ(sign_release(missing, table), -1);
}

// The bytes of a file of n bytes whose check value is 0. The check value is affine in the file's
// bits (every CRC is, at a fixed length), so flipping a chosen set of the last eight bytes' bits
// reaches any value: the set comes from solving 32 equations over GF(2).
std::vector<uint8_t> zero_valued_bytes(size_t n) {
  // n must be at least 8: n - 8 below is unsigned and would wrap.
  std::vector<uint8_t> data = sample_bytes(n, 11);
  // The value of n zero bytes is the constant part of the affine map. XORing it out of a one-bit
  // file's value leaves what that bit alone changes, whatever the other bytes hold.
  const uint32_t of_zeros = reference_check_value(std::vector<uint8_t>(n, 0));
  struct row {
    uint32_t effect;  // what flipping these bits does to the value
    uint64_t bits;    // which of the last 64 bits
  };
  std::vector<row> basis;
  for (int bit = 0; bit < 64; ++bit) {
    std::vector<uint8_t> one(n, 0);
    one[n - 8 + static_cast<size_t>(bit / 8)] = static_cast<uint8_t>(1u << (bit % 8));
    row r = {reference_check_value(one) ^ of_zeros, 1ull << bit};
    // XORing b in lowers the effect exactly when b's top bit is set in it. Each row was reduced by
    // the earlier ones before it was added, so a later row never sets an earlier row's top bit
    // again, and one pass in this order is enough. With effects 6 and then 5, 5 ^ 6 = 3 is stored;
    // a goal of 5 then goes to 3 and to 0, using both rows.
    for (const row& b : basis) {
      if ((r.effect ^ b.effect) < r.effect) r = {r.effect ^ b.effect, r.bits ^ b.bits};
    }
    if (r.effect != 0) basis.push_back(r);
  }
  // Reducing the file's own value to 0 gathers in bits the flips whose effects add up to that
  // value, and so cancel it.
  row goal = {reference_check_value(data), 0};
  for (const row& b : basis) {
    if ((goal.effect ^ b.effect) < goal.effect) goal = {goal.effect ^ b.effect, goal.bits ^ b.bits};
  }
  for (int bit = 0; bit < 64; ++bit) {
    if ((goal.bits >> bit) & 1u) data[n - 8 + static_cast<size_t>(bit / 8)] ^= 1u << (bit % 8);
  }
  return data;
}

// 0 marks an entry that was not signed; a staged file whose value happens to be 0 would be
// reported BAD by every checker of the release, so the build must stop instead.
TEST_F(SignRelease, RefusesAFileWhoseCheckValueIsZero) {
  const auto unlucky = zero_valued_bytes(100);
  // Proves the construction first, so that a refusal below can't be put down to a wrongly built
  // file.
  ASSERT_EQ(reference_check_value(unlucky), 0u);
  write_file("unlucky.bin", unlucky);
  write_file("empty.bin", {});
  write_file("fine.bin", sample_bytes(100, 3));
  for (const char* name : {"unlucky.bin", "empty.bin"}) {
    SCOPED_TRACE(name);
    // The refused file comes after one that can be signed, so a good entry before it must not
    // rescue the run.
    const char* const paths[CHECK_FILES] = {nullptr, "fine.bin", name, nullptr};
    expected_entry table[CHECK_FILES];
    testing::internal::CaptureStderr();
    EXPECT_EQ(sign_release(paths, table), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              std::string("sentra_sign: ") + name +
                  " has the check value 00000000, the table's mark for a file not signed; it "
                  "can't be signed (change the file by one byte)\n");
  }
}

TEST(WriteTableSource, OneLineOfFourWordsPerFile) {
  const expected_entry table[CHECK_FILES] = {
      {0, 0, 0, 0}, {0x1234, 0xABCD, 0x0001, 0xF00F}, {1, 2, 3, 4}, {0xFFFF, 0, 0xFFFF, 0}};
  char* text = nullptr;
  size_t size = 0;
  std::FILE* out = open_memstream(&text, &size);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(write_table_source(out, table), 0);
  // Closing the stream brings text and size up to date; the buffer then belongs to the test, which
  // frees it.
  std::fclose(out);
  const std::string source(text, size);
  std::free(text);
  EXPECT_NE(source.find("const expected_entry release_expected_table[CHECK_FILES] = {\n"
                        "    {0x0000, 0x0000, 0x0000, 0x0000},  // brisk.exe\n"
                        "    {0x1234, 0xABCD, 0x0001, 0xF00F},  // lumen.exe\n"
                        "    {0x0001, 0x0002, 0x0003, 0x0004},  // tallix.exe\n"
                        "    {0xFFFF, 0x0000, 0xFFFF, 0x0000},  // pagino.exe\n"
                        "};\n"),
            std::string::npos)
      << source;
}

}  // namespace
