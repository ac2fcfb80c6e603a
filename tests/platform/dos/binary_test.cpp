// Binary files: read-only handles, exact bytes, the size from the file's status.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/dos/dos_file.h"
#include "tests/support/case_names.h"
#include "tests/support/hang_guard.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::string_literals;

// The counts that reading in blocks of `block` gives, up to and including the first 0.
std::vector<long> block_counts(int handle, size_t block, std::string* bytes) {
  std::vector<long> counts;
  std::vector<char> buf(block);
  for (;;) {
    long n = dos_read(handle, buf.data(), block);
    counts.push_back(n);
    if (n <= 0) return counts;
    bytes->append(buf.data(), static_cast<size_t>(n));
  }
}

struct binary_case {
  size_t size;
  std::vector<long> counts;
};

void PrintTo(const binary_case& c, std::ostream* os) {
  *os << c.size << " bytes";
}

class BinaryRead : public ::testing::TestWithParam<binary_case> {};

TEST_P(BinaryRead, GivesEveryByteInBlocks) {
  temp_dir dir;
  std::string content;
  for (size_t i = 0; i < GetParam().size; ++i) content += static_cast<char>("\r\n\x1A\0ab"s[i % 6]);
  write_bytes(dir.path("f.exe"), content);
  int h = dos_open_read(dir.path("f.exe").c_str());
  ASSERT_GE(h, 0);
  uint32_t size = 12345;
  ASSERT_EQ(dos_file_size(h, &size), 0);
  EXPECT_EQ(size, GetParam().size);
  std::string bytes;
  EXPECT_EQ(block_counts(h, 8191, &bytes), GetParam().counts);
  EXPECT_TRUE(bytes == content) << "no byte is translated";
  EXPECT_EQ(dos_read(h, &size, 1), 0) << "the end stays the end";
  EXPECT_EQ(dos_close(h), 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, BinaryRead,
                         ::testing::Values(binary_case{0, {0}}, binary_case{100, {100, 0}},
                                           binary_case{8191, {8191, 0}},
                                           binary_case{16382, {8191, 8191, 0}},
                                           binary_case{16383, {8191, 8191, 1, 0}}));

// Bytes that tell their places apart, so that a block from the wrong place shows.
std::string numbered_bytes(size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + i / 251 + seed) & 0xFF);
  return bytes;
}

// Reads of every size, across the pieces the handle reads ahead (a quarter MiB): the bytes and
// the counts are those of the file, read straight.
TEST(BinaryReadAhead, GivesTheFileInReadsOfAnySize) {
  temp_dir dir;
  const std::string content = numbered_bytes(3 * 262144 + 12345, 7);
  write_bytes(dir.path("f.exe"), content);
  const int h = dos_open_read(dir.path("f.exe").c_str());
  ASSERT_GE(h, 0);
  const size_t sizes[] = {1, 8191, 262143, 2, 300000, 262144, 65536, 8191};
  std::string bytes;
  std::vector<char> buf(300000);
  for (size_t turn = 0; bytes.size() < content.size(); ++turn) {
    const size_t want = sizes[turn % std::size(sizes)];
    const long n = dos_read(h, buf.data(), want);
    ASSERT_EQ(n, static_cast<long>(std::min(want, content.size() - bytes.size())));
    bytes.append(buf.data(), static_cast<size_t>(n));
  }
  EXPECT_TRUE(bytes == content);
  EXPECT_EQ(dos_read(h, buf.data(), 10), 0);
  EXPECT_EQ(dos_close(h), 0);
}

// Each handle reads ahead for itself, more handles than are read ahead among them; a handle's
// number used again after a close starts afresh, whichever way it was closed.
TEST(BinaryReadAhead, EachHandleHasItsOwnBytes) {
  temp_dir dir;
  std::vector<std::string> contents;
  std::vector<int> handles;
  for (unsigned i = 0; i < 6; ++i) {
    contents.push_back(numbered_bytes(300000 + i, i));
    const std::string name = dir.path("f" + std::to_string(i) + ".exe");
    write_bytes(name, contents.back());
    handles.push_back(dos_open_read(name.c_str()));
    ASSERT_GE(handles.back(), 0);
  }
  std::vector<std::string> read(handles.size());
  std::vector<char> buf(8191);
  for (bool more = true; more;) {
    more = false;
    for (size_t i = 0; i < handles.size(); ++i) {
      const long n = dos_read(handles[i], buf.data(), buf.size());
      ASSERT_GE(n, 0);
      read[i].append(buf.data(), static_cast<size_t>(n));
      more = more || n > 0;
    }
  }
  for (size_t i = 0; i < handles.size(); ++i) {
    EXPECT_TRUE(read[i] == contents[i]) << i;
    EXPECT_EQ(i == 0 ? close(handles[i]) : dos_close(handles[i]), 0);
  }
  // Closed behind dos_close's back with bytes still read ahead: the next file under the same
  // number gives its own bytes, not those.
  write_bytes(dir.path("first.exe"), numbered_bytes(5000, 1));
  const int first = dos_open_read(dir.path("first.exe").c_str());
  ASSERT_GE(first, 0);
  ASSERT_EQ(dos_read(first, buf.data(), 100), 100);
  ASSERT_EQ(close(first), 0);
  const std::string second = numbered_bytes(3000, 2);
  write_bytes(dir.path("second.exe"), second);
  const int h = dos_open_read(dir.path("second.exe").c_str());
  ASSERT_EQ(h, first) << "the number is used again";
  std::string bytes;
  EXPECT_EQ(block_counts(h, 8191, &bytes), (std::vector<long>{3000, 0}));
  EXPECT_TRUE(bytes == second);
  EXPECT_EQ(dos_close(h), 0);
}

TEST(BinaryFailure, KeepsErrnoAndReportsMinusOne) {
  temp_dir dir;
  errno = 0;
  EXPECT_EQ(dos_open_read(dir.path("missing.exe").c_str()), -1);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(dos_open_read(nullptr), -1);
  char buf[4];
  EXPECT_EQ(dos_read(-1, buf, sizeof buf), -1);
  uint32_t size = 7;
  EXPECT_EQ(dos_file_size(-1, &size), -1);
  EXPECT_EQ(size, 7u);
  EXPECT_EQ(dos_close(-1), -1);
}

// Only a regular file is a binary file: anything else under the name is refused at the open,
// without waiting for a writer and without reading a device that never ends.
TEST(BinaryFailure, OnlyARegularFileOpens) {
  temp_dir dir;
  write_bytes(dir.path("real.exe"), "MZ");
  ASSERT_EQ(mkfifo(dir.path("fifo.exe").c_str(), 0644), 0);
  ASSERT_EQ(symlink("/dev/zero", dir.path("zero.exe").c_str()), 0);
  ASSERT_EQ(symlink("real.exe", dir.path("link.exe").c_str()), 0);
  ASSERT_EQ(symlink("nowhere", dir.path("dangling.exe").c_str()), 0);
  struct {
    const char* what;
    std::string path;
    int error;  // 0: it opens
  } const cases[] = {
      {"a regular file", dir.path("real.exe"), 0},
      {"a link to one", dir.path("link.exe"), 0},
      {"a directory", dir.path(), EISDIR},
      {"a FIFO", dir.path("fifo.exe"), ENXIO},
      {"a link to /dev/zero", dir.path("zero.exe"), ENXIO},
      {"a dangling link: something stands there", dir.path("dangling.exe"), ENXIO},
      {"nothing at all", dir.path("missing.exe"), ENOENT},
  };
  const hang_guard bound;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    errno = 0;
    const int h = dos_open_read(c.path.c_str());
    if (c.error == 0) {
      ASSERT_GE(h, 0);
      char buf[4];
      EXPECT_EQ(dos_read(h, buf, sizeof buf), 2) << "the handle reads as a blocking one";
      EXPECT_EQ(dos_close(h), 0);
    } else {
      EXPECT_EQ(h, -1);
      EXPECT_EQ(errno, c.error);
    }
  }
}

// DOS names are case-blind: a name missing as typed is the directory's entry that DOS would take
// for it. Each case: the entries made (name, content; "->x" a link to x, "/" a directory), the
// name asked for, and what it gives (the content read, or the errno).
struct case_blind_case {
  const char* what;
  std::vector<std::pair<std::string, std::string>> entries;
  std::string asked;
  std::string content;  // empty: refused with `error`
  int error;
};

void PrintTo(const case_blind_case& c, std::ostream* os) {
  *os << c.what;
}

class CaseBlindName : public ::testing::TestWithParam<case_blind_case> {};

void make_entry(const temp_dir& dir, const std::string& name, const std::string& content) {
  const std::string path = dir.path(name);
  if (content == "/") {
    ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
  } else if (content.rfind("->", 0) == 0) {
    ASSERT_EQ(symlink(content.substr(2).c_str(), path.c_str()), 0);
  } else {
    write_bytes(path, content);
  }
}

std::string read_handle(int handle) {
  std::string bytes;
  block_counts(handle, 64, &bytes);
  return bytes;
}

TEST_P(CaseBlindName, FindsWhatDosWouldOpen) {
  const case_blind_case& c = GetParam();
  temp_dir dir;
  for (const auto& [name, content] : c.entries) make_entry(dir, name, content);
  const hang_guard bound;
  for (const bool relative : {false, true}) {
    SCOPED_TRACE(relative ? "in the working directory" : "with its folder");
    std::unique_ptr<working_dir> inside;
    if (relative) inside = std::make_unique<working_dir>(dir.path());
    const std::string name = relative ? c.asked : dir.path(c.asked);
    errno = 0;
    const int h = dos_open_read(name.c_str());
    if (c.content.empty()) {
      EXPECT_EQ(h, -1);
      EXPECT_EQ(errno, c.error);
      continue;
    }
    ASSERT_GE(h, 0);
    EXPECT_EQ(read_handle(h), c.content);
    EXPECT_EQ(dos_close(h), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, CaseBlindName,
    ::testing::Values(
        case_blind_case{"upper case on disk", {{"TALLIX.EXE", "upper"}}, "tallix.exe", "upper", 0},
        case_blind_case{"lower case on disk", {{"tallix.exe", "lower"}}, "TALLIX.EXE", "lower", 0},
        case_blind_case{"mixed", {{"Tallix.Exe", "mixed"}}, "tALLIX.eXE", "mixed", 0},
        case_blind_case{"the exact name comes first",
                        {{"TALLIX.EXE", "upper"}, {"tallix.exe", "exact"}, {"Tallix.exe", "m"}},
                        "tallix.exe",
                        "exact",
                        0},
        case_blind_case{"of several others the first in byte order",
                        {{"tallix.EXE", "late"}, {"TALLIX.exe", "early"}, {"Tallix.exe", "mid"}},
                        "tallix.exe",
                        "early",
                        0},
        case_blind_case{"a link found case-blind",
                        {{"real", "real"}, {"TALLIX.EXE", "->real"}},
                        "tallix.exe",
                        "real",
                        0},
        case_blind_case{
            "a directory found case-blind", {{"TALLIX.EXE", "/"}}, "tallix.exe", "", EISDIR},
        case_blind_case{"a dangling link found case-blind",
                        {{"TALLIX.EXE", "->nowhere"}},
                        "tallix.exe",
                        "",
                        ENXIO},
        case_blind_case{
            "only A-Z fold", {{"tallix.ex\xC3\x89", "x"}}, "tallix.ex\xC3\xA9", "", ENOENT},
        case_blind_case{
            "a longer name is another", {{"TALLIX.EXE.OLD", "x"}}, "tallix.exe", "", ENOENT},
        case_blind_case{"nothing", {}, "tallix.exe", "", ENOENT}),
    named_by_what());

TEST(CaseBlindName, AMissingFolderIsNothing) {
  temp_dir dir;
  errno = 0;
  EXPECT_EQ(dos_open_read(dir.path("gone/tallix.exe").c_str()), -1);
  EXPECT_EQ(errno, ENOENT);
}

}  // namespace
