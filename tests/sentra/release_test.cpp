// The staged release checks its own files: run inside build/release, sentra.exe finds the
// staged programs ok and the absent ones BAD, and its table does not give the values away.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/sentra/reference_crc.h"

namespace {

const char* const NAMES[] = {"brisk.exe", "lumen.exe", "tallix.exe", "pagino.exe"};
const std::filesystem::path RELEASE = SENTRA_RELEASE_DIR;

std::string read_all(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<uint8_t> bytes_of(const std::filesystem::path& path) {
  const std::string text = read_all(path);
  return std::vector<uint8_t>(text.begin(), text.end());
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool holds(const std::string& haystack, uint32_t value, bool big_endian) {
  std::string needle(4, '\0');
  for (int i = 0; i < 4; ++i) {
    const int shift = big_endian ? 8 * (3 - i) : 8 * i;
    needle[static_cast<size_t>(i)] = static_cast<char>((value >> shift) & 0xFF);
  }
  return haystack.find(needle) != std::string::npos;
}

TEST(StagedRelease, ChecksItsOwnFiles) {
  if (!std::filesystem::exists(RELEASE / "sentra.exe")) GTEST_SKIP() << "no staged sentra.exe";
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "sentra-release-run";
  std::filesystem::create_directories(dir);
  const std::string command = "cd '" + RELEASE.string() + "' && ./sentra.exe -d >'" +
                              (dir / "out").string() + "' 2>'" + (dir / "err").string() + "'";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const std::vector<std::string> lines = lines_of(read_all(dir / "err"));
  const std::string out = read_all(dir / "out");
  std::filesystem::remove_all(dir);
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0], "v1.2 Checking for attached viruses/unauthorized modifications:");

  const std::string binary = read_all(RELEASE / "sentra.exe");
  std::string missing;
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(NAMES[i]);
    const std::string& line = lines[static_cast<size_t>(i) + 1];
    const std::filesystem::path file = RELEASE / NAMES[i];
    if (!std::filesystem::exists(file)) {
      EXPECT_EQ(line, std::string(NAMES[i]) + " ...      00000000 (00000000) BAD");
      EXPECT_NE(out.find(std::string("can't open file ") + NAMES[i] + "\n"), std::string::npos);
      if (i >= 2) missing += std::string(" ") + NAMES[i];
      continue;
    }
    char values[40];
    const uint32_t value = reference_check_value(bytes_of(file));
    std::snprintf(values, sizeof values, " %08X (%08X) ok", value, value);
    EXPECT_EQ(line.substr(0, std::string(NAMES[i]).size() + 9),
              std::string(NAMES[i]) + " ...     ");
    EXPECT_TRUE(line.ends_with("\b\b\b\b%100" + std::string(values))) << line;
    EXPECT_FALSE(holds(binary, value, false));
    EXPECT_FALSE(holds(binary, value, true));
  }
  if (!missing.empty()) GTEST_SKIP() << "not staged yet:" << missing;
}

TEST(StagedRelease, TableWordsAreNeitherHalf) {
  const std::string source = read_all(SENTRA_RELEASE_TABLE);
  if (source.empty()) GTEST_SKIP() << "no generated table";
  const std::regex entry(
      "\\{0x([0-9A-F]{4}), 0x([0-9A-F]{4}), 0x([0-9A-F]{4}), 0x([0-9A-F]{4})\\}");
  int entries = 0;
  for (std::sregex_iterator m(source.begin(), source.end(), entry), end; m != end; ++m, ++entries) {
    uint32_t w[4];
    for (int k = 0; k < 4; ++k) w[k] = static_cast<uint32_t>(std::stoul((*m)[k + 1], nullptr, 16));
    const uint32_t high = w[0] ^ w[3];
    const uint32_t low = w[1] ^ w[2];
    if (high == 0 && low == 0) continue;  // a file the build was not given
    for (uint32_t word : w) {
      EXPECT_NE(word, high);
      EXPECT_NE(word, low);
    }
  }
  EXPECT_EQ(entries, 4);
}

}  // namespace
