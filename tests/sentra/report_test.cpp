// The checker's report, byte for byte, over files set up in a directory of the test's own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "sentra/progress.h"
#include "sentra/sentra.h"
#include "tests/sentra/reference_crc.h"
#include "tests/sentra/sentra_fixture.h"
#include "tests/support/hang_guard.h"

namespace {

const char* const NAMES[CHECK_FILES] = {"brisk.exe", "lumen.exe", "tallix.exe", "pagino.exe"};
const std::string BANNER = "v1.2 Checking for attached viruses/unauthorized modifications:\n";
const std::string WARNING =
    "\n         ***  W A R N I N G  ***\n Errors found in executables. Do not use.\n"
    "Contact Halden or your distributor.\n";
const std::string P0 = "\b\b\b\b%  0";
const std::string P50 = "\b\b\b\b% 50";
const std::string P99 = "\b\b\b\b% 99";
const std::string P100 = "\b\b\b\b%100";
const std::string OK = " ok\n";
const std::string BAD = " BAD\n";

constexpr int NO_FILE = -1;
enum entry_kind { RIGHT, WRONG, ZERO };

struct report_case {
  const char* label;
  std::vector<std::string> args;
  int sizes[CHECK_FILES];  // NO_FILE: not there
  entry_kind entries[CHECK_FILES];
  std::string progress[CHECK_FILES];  // what follows "name ...     "
  std::string verdict[CHECK_FILES];
  bool values_shown;
  std::string out;
};

std::string values_text(uint32_t computed, uint32_t expected) {
  char text[32];
  std::snprintf(text, sizeof text, " %08X (%08X)", computed, expected);
  return text;
}

class Report : public SentraDir {
 protected:
  // Sets up the case's files and table, runs it and checks both streams and the status.
  void check(const report_case& c) {
    expected_entry table[CHECK_FILES];
    std::string err = BANNER;
    bool any_bad = false;
    for (int i = 0; i < CHECK_FILES; ++i) {
      std::filesystem::remove(NAMES[i]);
      uint32_t computed = 0;
      if (c.sizes[i] != NO_FILE) {
        const auto data = sample_bytes(static_cast<size_t>(c.sizes[i]), static_cast<uint32_t>(i));
        write_file(NAMES[i], data);
        computed = reference_check_value(data);
      }
      const uint32_t expected = c.entries[i] == RIGHT   ? computed
                                : c.entries[i] == WRONG ? computed + 1
                                                        : 0;
      table[i] = c.entries[i] == ZERO ? expected_entry{0, 0, 0, 0} : entry_for(expected);
      err += std::string(NAMES[i]) + " ...     " + c.progress[i];
      if (c.values_shown) err += values_text(computed, expected);
      err += c.verdict[i];
      any_bad = any_bad || c.verdict[i] == BAD;
    }
    if (any_bad) err += WARNING;
    const sentra_run run = run_sentra(c.args, table);
    EXPECT_EQ(run.err, err);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.status, any_bad ? 1 : 0) << "1 exactly when the warning was written";
  }
};

TEST_F(Report, EveryCaseByteForByte) {
  const report_case short_files = {"all ok",
                                   {},
                                   {100, 2000, 5000, 8000},
                                   {RIGHT, RIGHT, RIGHT, RIGHT},
                                   {P0 + P100, P0 + P100, P0 + P100, P0 + P100},
                                   {OK, OK, OK, OK},
                                   false,
                                   ""};
  report_case one_bad = short_files;
  one_bad.label = "one BAD";
  one_bad.entries[2] = WRONG;
  one_bad.verdict[2] = BAD;

  const report_case mixed = {"-d",
                             {"-d"},
                             {NO_FILE, 0, 300, 8191},
                             {ZERO, ZERO, RIGHT, WRONG},
                             {"", P100, P0 + P100, P0 + P100},
                             {OK, BAD, OK, BAD},
                             true,
                             "can't open file brisk.exe\n"};
  report_case dd = mixed;
  dd.label = "-dd";
  dd.args = {"-dd"};
  report_case dx = mixed;
  dx.label = "-dx";
  dx.args = {"-dx", "more"};
  report_case upper = mixed;
  upper.label = "-D";
  upper.args = {"-D"};
  upper.values_shown = false;
  report_case second = mixed;
  second.label = "-d second";
  second.args = {"x", "-d"};
  second.values_shown = false;

  const report_case cases[] = {
      short_files,
      one_bad,
      {"a missing file the release did not sign",
       {},
       {100, 2000, 5000, NO_FILE},
       {RIGHT, RIGHT, RIGHT, ZERO},
       {P0 + P100, P0 + P100, P0 + P100, ""},
       {OK, OK, OK, OK},
       false,
       "can't open file pagino.exe\n"},
      {"a missing file the release signed",
       {},
       {100, 2000, 5000, NO_FILE},
       {RIGHT, RIGHT, RIGHT, WRONG},
       {P0 + P100, P0 + P100, P0 + P100, ""},
       {OK, OK, OK, BAD},
       false,
       "can't open file pagino.exe\n"},
      {"an empty file against the unsigned entry",
       {},
       {100, 0, 5000, 8000},
       {RIGHT, ZERO, RIGHT, RIGHT},
       {P0 + P100, P100, P0 + P100, P0 + P100},
       {OK, BAD, OK, OK},
       false,
       ""},
      {"block edges",
       {},
       {8191, 16382, 1, 8192},
       {RIGHT, RIGHT, RIGHT, RIGHT},
       {P0 + P100, P0 + P50 + P100, P0 + P100, P0 + P99 + P100},
       {OK, OK, OK, OK},
       false,
       ""},
      mixed,
      dd,
      dx,
      upper,
      second,
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    check(c);
  }
}

// A file the release did not sign matches its entry of 0 by being absent: named on the standard
// output as a file that can't be opened, and ok. A signed file that is missing is BAD.
TEST_F(Report, MissingFilesUnderDShowZerosAndAreOkOnlyWhereUnsigned) {
  const expected_entry unsigned_table[CHECK_FILES] = {};
  const std::string missing =
      "can't open file brisk.exe\ncan't open file lumen.exe\n"
      "can't open file tallix.exe\ncan't open file pagino.exe\n";
  sentra_run run = run_sentra({"-d"}, unsigned_table);
  EXPECT_EQ(run.err, BANNER +
                         "brisk.exe ...      00000000 (00000000) ok\n"
                         "lumen.exe ...      00000000 (00000000) ok\n"
                         "tallix.exe ...      00000000 (00000000) ok\n"
                         "pagino.exe ...      00000000 (00000000) ok\n");
  EXPECT_EQ(run.out, missing);
  EXPECT_EQ(run.status, 0);

  const expected_entry signed_table[CHECK_FILES] = {entry_for(1), entry_for(0x12345678),
                                                    entry_for(0xFFFFFFFF), entry_for(0x80000000)};
  run = run_sentra({"-d"}, signed_table);
  EXPECT_EQ(run.err, BANNER +
                         "brisk.exe ...      00000000 (00000001) BAD\n"
                         "lumen.exe ...      00000000 (12345678) BAD\n"
                         "tallix.exe ...      00000000 (FFFFFFFF) BAD\n"
                         "pagino.exe ...      00000000 (80000000) BAD\n" +
                         WARNING);
  EXPECT_EQ(run.out, missing);
  EXPECT_EQ(run.status, 1);
}

TEST_F(Report, OnOneConsoleTheFileErrorEndsTheFileLine) {
  const expected_entry table[CHECK_FILES] = {};
  write_file("lumen.exe", {});
  write_file("tallix.exe", {});
  write_file("pagino.exe", {});
  const sentra_run run = run_sentra({}, table, true);
  EXPECT_EQ(run.err, BANNER + "brisk.exe ...     can't open file brisk.exe\n ok\n" +
                         "lumen.exe ...     " + P100 + BAD + "tallix.exe ...     " + P100 + BAD +
                         "pagino.exe ...     " + P100 + BAD + WARNING);
  EXPECT_EQ(run.status, 1);
}

uint64_t clock_now = 0, clock_step = 0;
uint64_t stepping_clock() {
  return clock_now += clock_step;
}

// The percentage goes out in writes of many blocks while the clock says that little time has
// passed, and at once when it says that much has: the bytes are the same either way, a
// percentage for every block, also where the gathered text fills its buffer (600 blocks here),
// and on one console with a file error of the next file after them.
TEST_F(Report, ThePercentageOfEveryBlockWhateverTheClockSays) {
  constexpr size_t BLOCKS = 600;
  const auto data = sample_bytes(BLOCKS * 8191 - 5, 0);
  write_file("brisk.exe", data);
  const expected_entry table[CHECK_FILES] = {entry_for(reference_check_value(data)), {}, {}, {}};
  std::string progress;
  for (size_t block = 0; block < BLOCKS; ++block) {
    char text[16];
    std::snprintf(text, sizeof text, "\b\b\b\b%%%3lu",
                  progress_percent(block * 8191, static_cast<uint32_t>(data.size())));
    progress += text;
  }
  const std::string expected = BANNER + "brisk.exe ...     " + progress + P100 + OK +
                               "lumen.exe ...     can't open file lumen.exe\n" + OK +
                               "tallix.exe ...     can't open file tallix.exe\n" + OK +
                               "pagino.exe ...     can't open file pagino.exe\n" + OK;
  for (const uint64_t step : {uint64_t{0}, uint64_t{1}, uint64_t{1000}}) {
    reset_sentra();
    clock_now = 0;
    clock_step = step;
    progress_clock = stepping_clock;
    const sentra_run run = run_sentra({}, table, true);
    EXPECT_TRUE(run.err == expected) << "a clock of " << step << " ms a look";
    EXPECT_EQ(run.status, 0);
  }
}

// A file of that length that takes no room on the disk.
void make_sparse(const char* name, long long length) {
  const int fd = open(name, O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, length), 0);
  close(fd);
}

std::string too_large(const std::string& name) {
  return "can't check file " + name + ": 4 GiB or more\n";
}

// The files that can't speak for themselves are BAD even where the table expects 0; only the
// absent tallix.exe matches its 0.
TEST_F(Report, UncheckableFilesAreBadWhateverIsExpected) {
  const expected_entry table[CHECK_FILES] = {};
  write_file("brisk.exe", {});             // its words are 0, but 0 marks an unsigned entry
  ASSERT_EQ(mkdir("lumen.exe", 0755), 0);  // a directory is no file to read
  make_sparse("pagino.exe", 5ll << 30);
  const sentra_run run = run_sentra({"-d"}, table);
  const std::string zeros = " 00000000 (00000000)";
  EXPECT_EQ(run.err, BANNER + "brisk.exe ...     " + P100 + zeros + BAD + "lumen.exe ...     " +
                         zeros + BAD + "tallix.exe ...     " + zeros + OK + "pagino.exe ...     " +
                         zeros + BAD + WARNING);
  EXPECT_EQ(run.out,
            "can't open file lumen.exe\ncan't open file tallix.exe\n" + too_large("pagino.exe"));
  EXPECT_EQ(run.status, 1);
}

// A DOS file holds at most 4 GiB - 1 bytes, the largest size its 32-bit status can give: a
// larger one is said to be so, not taken for a status that could not be had.
TEST_F(Report, AFileOf4GiBOrMoreIsSaidToBeTooLarge) {
  const expected_entry table[CHECK_FILES] = {};
  make_sparse("tallix.exe", 4ll << 30);
  make_sparse("pagino.exe", 1ll << 40);
  const sentra_run run = run_sentra({}, table);
  EXPECT_EQ(run.err, BANNER + "brisk.exe ...     " + OK + "lumen.exe ...     " + OK +
                         "tallix.exe ...     " + BAD + "pagino.exe ...     " + BAD + WARNING);
  EXPECT_EQ(run.out, "can't open file brisk.exe\ncan't open file lumen.exe\n" +
                         too_large("tallix.exe") + too_large("pagino.exe"));
  EXPECT_EQ(run.status, 1);
}

// What a Linux directory may hold under a checked name. Only a regular file (or a link to one) is
// read, found case-blind as DOS finds it; every other kind is a file that can't be opened:
// nothing read, nothing waited for. Against the entry of 0 only nothing at all is ok.
struct entry_state_case {
  const char* what;
  void (*make)(const char* name);
  bool signed_entry;     // the table holds the value of regular_bytes(), else 0
  std::string progress;  // what follows "tallix.exe ...     "
  std::string verdict;
  std::string out;
};

const std::vector<uint8_t>& regular_bytes() {
  static const std::vector<uint8_t> bytes = sample_bytes(3000, 7);
  return bytes;
}

const std::string CANT_OPEN = "can't open file tallix.exe\n";

const entry_state_case ENTRY_STATES[] = {
    {"a regular file", [](const char* name) { write_file(name, regular_bytes()); }, true, P0 + P100,
     OK, ""},
    {"a link to a regular file",
     [](const char* name) {
       write_file("real.exe", regular_bytes());
       ASSERT_EQ(symlink("real.exe", name), 0);
     },
     true, P0 + P100, OK, ""},
    {"an empty file against the unsigned entry", [](const char* name) { write_file(name, {}); },
     false, P100, BAD, ""},
    {"a directory", [](const char* name) { ASSERT_EQ(mkdir(name, 0755), 0); }, false, "", BAD,
     CANT_OPEN},
    {"a FIFO with no writer", [](const char* name) { ASSERT_EQ(mkfifo(name, 0644), 0); }, false, "",
     BAD, CANT_OPEN},
    {"a link to /dev/zero", [](const char* name) { ASSERT_EQ(symlink("/dev/zero", name), 0); },
     false, "", BAD, CANT_OPEN},
    // A regular file by its status, of size 0, that reads on and on: only the bytes its size
    // gave are read, and the rest is said to be there.
    {"a link to /proc/self/pagemap",
     [](const char* name) { ASSERT_EQ(symlink("/proc/self/pagemap", name), 0); }, true, P100, BAD,
     "tallix.exe reads longer than its size of 0 bytes\n"},
    {"a link to /proc/self/pagemap against the unsigned entry",
     [](const char* name) { ASSERT_EQ(symlink("/proc/self/pagemap", name), 0); }, false, P100, BAD,
     "tallix.exe reads longer than its size of 0 bytes\n"},
    {"a dangling link", [](const char* name) { ASSERT_EQ(symlink("nowhere.exe", name), 0); }, false,
     "", BAD, CANT_OPEN},
    {"a socket",
     [](const char* name) {
       const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
       ASSERT_GE(fd, 0);
       sockaddr_un address = {};
       address.sun_family = AF_UNIX;
       std::snprintf(address.sun_path, sizeof address.sun_path, "%s", name);
       ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
       close(fd);
     },
     false, "", BAD, CANT_OPEN},
    {"nothing at all against the unsigned entry", [](const char*) {}, false, "", OK, CANT_OPEN},
    {"nothing at all against a signed entry", [](const char*) {}, true, "", BAD, CANT_OPEN},
    {"the name in upper case", [](const char*) { write_file("TALLIX.EXE", regular_bytes()); }, true,
     P0 + P100, OK, ""},
    {"the name in mixed case, other bytes",
     [](const char*) { write_file("Tallix.Exe", sample_bytes(3000, 8)); }, true, P0 + P100, BAD,
     ""},
    {"the exact name beside the upper case",
     [](const char* name) {
       write_file("TALLIX.EXE", sample_bytes(3000, 8));
       write_file(name, regular_bytes());
     },
     true, P0 + P100, OK, ""},
    {"the name in upper case against the unsigned entry",
     [](const char*) { write_file("TALLIX.EXE", {}); }, false, P100, BAD, ""},
    {"a directory in upper case against the unsigned entry",
     [](const char*) { ASSERT_EQ(mkdir("TALLIX.EXE", 0755), 0); }, false, "", BAD, CANT_OPEN},
};

TEST_F(Report, OnlyARegularFileIsReadWhateverElseStandsUnderTheName) {
  for (const entry_state_case& c : ENTRY_STATES) {
    SCOPED_TRACE(c.what);
    // The other three files are ok: the case's line alone decides the warning.
    expected_entry table[CHECK_FILES];
    std::string err = BANNER;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
      std::filesystem::remove_all(entry.path());
    }
    for (int i = 0; i < CHECK_FILES; ++i) {
      if (i == 2) {
        c.make(NAMES[i]);
        table[i] = c.signed_entry ? entry_for(reference_check_value(regular_bytes()))
                                  : expected_entry{0, 0, 0, 0};
        err += std::string(NAMES[i]) + " ...     " + c.progress + c.verdict;
        continue;
      }
      const auto data = sample_bytes(100, static_cast<uint32_t>(i));
      write_file(NAMES[i], data);
      table[i] = entry_for(reference_check_value(data));
      err += std::string(NAMES[i]) + " ...     " + P0 + P100 + OK;
    }
    if (c.verdict == BAD) err += WARNING;
    const hang_guard bound;
    const sentra_run run = run_sentra({}, table);
    EXPECT_EQ(run.err, err);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.status, c.verdict == BAD ? 1 : 0);
  }
}

// Status 2, apart from the verdicts' 0 and 1: nothing was checked.
TEST_F(Report, NoReadBufferEndsTheRunWithOneLineAndStatus2) {
  void* (*const heap)(size_t) = read_buffer_source;
  read_buffer_source = [](size_t) -> void* { return nullptr; };
  const expected_entry table[CHECK_FILES] = {};
  const sentra_run run = run_sentra({}, table);
  read_buffer_source = heap;
  EXPECT_EQ(run.err, BANNER + "sentra: no memory for the read buffer\n");
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.status, 2);
}

struct percent_case {
  uint64_t done;
  uint32_t size;
  unsigned long percent;
};

TEST(ProgressPercent, FollowsThe32BitQuotientThenTheTrueOneAndStopsAt100) {
  const percent_case cases[] = {
      {0, 0, 0},       // an empty pipe's first block
      {8191, 0, 100},  // blocks where the size said none
      {0, 16382, 0},
      {8191, 16382, 50},
      {8191, 8192, 99},
      {42949672, 42949673, 99},  // the last done count whose 32-bit product is exact
      {42949673, 50000000, 85},  // the 32-bit product would wrap to 4 and show 0
      {4000000000u, 4294967295u, 93},
      {100, 100, 100},  // a file that grew while it was read
      {300, 100, 100},
      {5000000000ull, 4294967295u, 100},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(progress_percent(c.done, c.size), c.percent) << c.done << " of " << c.size;
  }
  // Wherever the 32-bit product does not wrap, it is the 32-bit formula exactly.
  for (uint32_t size = 1; size < 42949673u; size = size * 3 + 7) {
    for (uint32_t done : {0u, size / 3, size / 2, size - 1}) {
      EXPECT_EQ(progress_percent(done, size), (done * 100u) / size) << done << " of " << size;
    }
  }
}

}  // namespace
