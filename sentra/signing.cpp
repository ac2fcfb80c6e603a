#include "sentra/signing.h"

#include <cstdlib>
#include <cstring>

#include "platform/dos/dos_file.h"
#include "sentra/check_run.h"
#include "sentra/checkwords.h"
#include "sentra/file_words.h"

namespace {

constexpr int HIDE_ATTEMPTS = 4096;

uint32_t fnv1a(const char* text) {
  uint32_t h = 2166136261u;
  for (const char* p = text; *p != '\0'; ++p) {
    h ^= static_cast<uint8_t>(*p);
    h *= 16777619u;
  }
  return h;
}

// A full-avalanche mix of 32 bits, so that nearby inputs give unrelated words.
uint32_t mix(uint32_t h) {
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return h;
}

void put_entry_bytes(const expected_entry& entry, uint8_t* bytes) {
  const uint16_t words[4] = {entry.w0, entry.w1, entry.w2, entry.w3};
  for (int i = 0; i < 4; ++i) {
    bytes[2 * i] = static_cast<uint8_t>(words[i] & 0xFFu);
    bytes[2 * i + 1] = static_cast<uint8_t>(words[i] >> 8);
  }
}

bool holds_pair(const uint8_t* bytes, int count, uint16_t half) {
  const uint8_t low = static_cast<uint8_t>(half & 0xFFu);
  const uint8_t high = static_cast<uint8_t>(half >> 8);
  for (int i = 0; i + 1 < count; ++i) {
    if (bytes[i] == low && bytes[i + 1] == high) return true;
    if (bytes[i] == high && bytes[i + 1] == low) return true;
  }
  return false;
}

// Neither half of a value stands in the bytes (and so neither does the value itself).
bool hides(const uint8_t* bytes, int count, uint32_t value) {
  if (value == 0) return true;  // a file not given to the build: nothing to keep secret
  return !holds_pair(bytes, count, static_cast<uint16_t>(value >> 16)) &&
         !holds_pair(bytes, count, static_cast<uint16_t>(value & 0xFFFFu));
}

bool hides_all(const expected_entry table[CHECK_FILES]) {
  uint8_t bytes[8 * CHECK_FILES];
  for (int i = 0; i < CHECK_FILES; ++i) put_entry_bytes(table[i], bytes + 8 * i);
  for (int i = 0; i < CHECK_FILES; ++i) {
    if (!hides(bytes, sizeof bytes, expected_value(table[i]))) return false;
  }
  return true;
}

// The entry of one attempt: w0 and w1 from the file's name and value, w2 and w3 what they ask.
// An entry of 0 is made of words like any other (w3 = w0, w2 = w1): zero words would hold the
// half 0000h that another file's value may have.
expected_entry candidate_entry(const char* name, uint32_t value, uint32_t attempt) {
  const uint32_t key = mix((fnv1a(name) ^ mix(value)) + attempt * 0x9E3779B9u);
  const uint16_t w0 = static_cast<uint16_t>(key >> 16);
  const uint16_t w1 = static_cast<uint16_t>(key & 0xFFFFu);
  return {w0, w1, static_cast<uint16_t>(w1 ^ (value & 0xFFFFu)),
          static_cast<uint16_t>(w0 ^ (value >> 16))};
}

}  // namespace

int file_check_value(const char* path, uint32_t* value) {
  const int handle = dos_open_read(path);
  if (handle < 0) return -1;
  uint32_t size = 0;
  uint8_t* block = static_cast<uint8_t*>(std::malloc(size_t{read_size} * BLOCKS_PER_PIECE));
  if (block == nullptr || dos_file_size(handle, &size) != 0) {
    std::free(block);
    dos_close(handle);
    return -1;
  }
  build_crc_tables();
  file_words words = {0, 0, 0};
  const file_read how = {block, read_size, BLOCKS_PER_PIECE, size};
  const int read = read_file_words(handle, how, &words, nullptr, nullptr);
  std::free(block);
  dos_close(handle);
  if (read != FILE_READ_WHOLE) return -1;
  const check_record record = {path, words.crc16, words.ccitt, words.crc32, 1, 0};
  *value = check_value(record);
  return 0;
}

int hide_values(const uint32_t values[CHECK_FILES], expected_entry table[CHECK_FILES]) {
  for (uint32_t attempt = 0; attempt < HIDE_ATTEMPTS; ++attempt) {
    for (int i = 0; i < CHECK_FILES; ++i) {
      table[i] = candidate_entry(CHECK_FILE_NAMES[i], values[i], attempt);
    }
    if (hides_all(table)) return 0;
  }
  return -1;
}

int sign_release(const char* const paths[CHECK_FILES], expected_entry table[CHECK_FILES]) {
  uint32_t values[CHECK_FILES] = {};
  for (int i = 0; i < CHECK_FILES; ++i) {
    if (paths[i] != nullptr && file_check_value(paths[i], &values[i]) != 0) {
      std::fprintf(stderr, "sentra_sign: can't read %s\n", paths[i]);
      return -1;
    }
    if (paths[i] != nullptr && values[i] == 0) {
      std::fprintf(stderr,
                   "sentra_sign: %s has the check value 00000000, the table's mark for a file "
                   "not signed; it can't be signed (change the file by one byte)\n",
                   paths[i]);
      return -1;
    }
  }
  if (hide_values(values, table) != 0) {
    std::fputs("sentra_sign: can't hide the check values\n", stderr);
    return -1;
  }
  return 0;
}

int write_table_source(std::FILE* out, const expected_entry table[CHECK_FILES]) {
  std::fputs(
      "// Written by sentra_sign at build time from the staged executables; do not edit.\n"
      "#include \"sentra/release_table.h\"\n\n"
      "const expected_entry release_expected_table[CHECK_FILES] = {\n",
      out);
  for (int i = 0; i < CHECK_FILES; ++i) {
    const expected_entry& e = table[i];
    std::fprintf(out, "    {0x%04X, 0x%04X, 0x%04X, 0x%04X},  // %s\n", e.w0, e.w1, e.w2, e.w3,
                 CHECK_FILE_NAMES[i]);
  }
  std::fputs("};\n", out);
  return std::ferror(out) ? -1 : 0;
}
