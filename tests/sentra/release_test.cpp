// The staged release checks its own files: run inside build/release, sentra.exe finds the
// staged programs ok and the unstaged ones absent, as their entries of 0 say, and its table does
// not give the values away; a changed copy of the release is BAD.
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

#include "sentra/check_files.h"
#include "tests/sentra/reference_crc.h"
#include "tests/support/temp_dir.h"

namespace {

// The check list as a user sees it: the run's lines, the staged files, the signer's usage.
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

struct release_run {
  int status = -1;
  std::vector<std::string> lines;  // the report, on the standard error
  std::string out;
};

// Runs sentra.exe where it stands in dir, as a user does: cd there and ./sentra.exe.
release_run run_sentra_in(const std::filesystem::path& dir, const std::string& args) {
  const temp_dir streams;
  const std::string command = "cd '" + dir.string() + "' && ./sentra.exe " + args + " >'" +
                              streams.path("out") + "' 2>'" + streams.path("err") + "'";
  release_run run;
  const int status = std::system(command.c_str());
  if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
  run.lines = lines_of(streams.read("err"));
  run.out = streams.read("out");
  return run;
}

bool has_warning(const release_run& run) {
  for (const std::string& line : run.lines) {
    if (line.find("W A R N I N G") != std::string::npos) return true;
  }
  return false;
}

// The release as built checks ok: every staged program ok against its value, and the editor and
// the help viewer, which this build does not stage, absent as their entries of 0 say; no
// warning, status 0.
TEST(StagedRelease, ChecksItsOwnFiles) {
  if (!std::filesystem::exists(RELEASE / "sentra.exe")) GTEST_SKIP() << "no staged sentra.exe";
  for (const char* tallix_pagino : {"tallix.exe", "pagino.exe"}) {
    ASSERT_TRUE(std::filesystem::exists(RELEASE / tallix_pagino)) << "staged with sentra.exe";
  }
  const release_run run = run_sentra_in(RELEASE, "-d");
  EXPECT_EQ(run.status, 0);
  EXPECT_FALSE(has_warning(run));
  ASSERT_EQ(run.lines.size(), 5u);
  EXPECT_EQ(run.lines[0], "v1.2 Checking for attached viruses/unauthorized modifications:");

  const std::string binary = read_all(RELEASE / "sentra.exe");
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(NAMES[i]);
    const std::string& line = run.lines[static_cast<size_t>(i) + 1];
    const std::filesystem::path file = RELEASE / NAMES[i];
    if (!std::filesystem::exists(file)) {
      EXPECT_LT(i, 2) << "only the editor and the help viewer may be missing";
      EXPECT_EQ(line, std::string(NAMES[i]) + " ...      00000000 (00000000) ok");
      EXPECT_NE(run.out.find(std::string("can't open file ") + NAMES[i] + "\n"), std::string::npos);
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
}

// A copy of the release, changed as a case says: one flipped byte in tallix.exe is BAD with the
// warning and status 1; the same file under its DOS name in upper case is still ok.
TEST(StagedRelease, AFlippedByteIsBadAndTheCaseOfANameIsNot) {
  if (!std::filesystem::exists(RELEASE / "sentra.exe")) GTEST_SKIP() << "no staged sentra.exe";
  for (const bool flipped : {false, true}) {
    SCOPED_TRACE(flipped ? "a byte of tallix.exe flipped" : "TALLIX.EXE in upper case");
    const temp_dir copy;
    for (const auto& entry : std::filesystem::directory_iterator(RELEASE)) {
      std::filesystem::copy(entry.path(), copy.path(entry.path().filename().string()),
                            std::filesystem::copy_options::recursive);
    }
    const std::filesystem::path tallix = copy.path("tallix.exe");
    if (flipped) {
      std::string bytes = read_all(tallix);
      ASSERT_FALSE(bytes.empty());
      bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x10);
      write_bytes(tallix.string(), bytes);
    } else {
      std::filesystem::rename(tallix, copy.path("TALLIX.EXE"));
    }
    const release_run run = run_sentra_in(copy.path(), "");
    ASSERT_GE(run.lines.size(), 5u);
    EXPECT_TRUE(run.lines[3].starts_with("tallix.exe ...     ")) << run.lines[3];
    EXPECT_TRUE(run.lines[3].ends_with(flipped ? "%100 BAD" : "%100 ok")) << run.lines[3];
    EXPECT_TRUE(run.lines[4].ends_with("%100 ok")) << run.lines[4];
    EXPECT_EQ(has_warning(run), flipped);
    EXPECT_EQ(run.status, flipped ? 1 : 0);
  }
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

// The one check list that the program, the signer and the release's staging take their files
// from: the names and their order as the run shows them, each entry of the generated table
// under its file, and the signer's usage naming the same four.
TEST(CheckList, TheProgramTheTableAndTheSignerNameTheSameFilesInOneOrder) {
  ASSERT_EQ(CHECK_FILES, 4);
  for (int i = 0; i < CHECK_FILES; ++i) EXPECT_STREQ(CHECK_FILE_NAMES[i], NAMES[i]);

  const std::string source = read_all(SENTRA_RELEASE_TABLE);
  if (source.empty()) GTEST_SKIP() << "no generated table";
  size_t at = 0;
  for (const char* name : NAMES) {
    at = source.find(std::string("},  // ") + name + "\n", at);
    EXPECT_NE(at, std::string::npos) << name << " in its place of the table";
  }

  const temp_dir streams;
  const std::string command =
      std::string("'") + SENTRA_SIGN + "' 2>'" + streams.path("err") + "' >/dev/null";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(streams.read("err"),
            "usage: sentra_sign OUT.cpp BRISK LUMEN TALLIX PAGINO (\"-\" for none)\n");
}

}  // namespace
