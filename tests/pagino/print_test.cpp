// Pagination byte for byte: pages, margins, line ranges, form feeds, the pause.
#include "pagino/print.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "platform/dos/dos_file.h"
#include "tests/pagino/pagino_harness.h"
#include "tests/pagino/print_model.h"

namespace {

// "line <n>" for n in [from, to), one per line.
std::string lines(int from, int to) {
  std::string text;
  for (int n = from; n < to; ++n) text += "line " + std::to_string(n) + "\n";
  return text;
}

// A page with the default margins: two line feeds, the body, a form feed.
std::string page(const std::string& body) {
  return "\n\n" + body + "\f";
}

class Pagination : public ::testing::Test {
 protected:
  captured_run print(std::vector<std::string> switches, const std::vector<std::string>& contents,
                     const std::string& keys = "") {
    for (size_t i = 0; i < contents.size(); ++i)
      switches.push_back(dir.write("in" + std::to_string(i), contents[i]));
    return run_pagino(switches, keys);
  }
  temp_dir dir;
};

struct page_case {
  const char* what;
  std::vector<std::string> switches;
  std::vector<std::string> files;
  std::string expected;  // before the line feeds become CR LF
};
// Cases print as their description, not as bytes.
void PrintTo(const page_case& c, std::ostream* os) {
  *os << c.what;
}

class PaginationCases : public Pagination, public ::testing::WithParamInterface<page_case> {};

TEST_P(PaginationCases, ByteForByte) {
  captured_run run = print(GetParam().switches, GetParam().files);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, dos_text(GetParam().expected)) << GetParam().what;
  EXPECT_EQ(run.err, "");
}

const std::string long_line = std::string(255, 'a') + std::string(45, 'b') + "\n";

INSTANTIATE_TEST_SUITE_P(
    Table, PaginationCases,
    ::testing::Values(
        page_case{
            "sixty lines: one page, no second form feed", {}, {lines(0, 60)}, page(lines(0, 60))},
        page_case{"sixty-one lines: a second page",
                  {},
                  {lines(0, 61)},
                  page(lines(0, 60)) + page(lines(60, 61))},
        page_case{"empty first file: one form feed", {}, {""}, "\f"},
        page_case{"empty later file: nothing", {}, {lines(0, 3), ""}, page(lines(0, 3))},
        page_case{"two files: each starts a page",
                  {},
                  {lines(0, 2), lines(0, 1)},
                  page(lines(0, 2)) + page(lines(0, 1))},
        page_case{"-s5 -e7", {"-s5", "-e7"}, {lines(0, 10)}, page(lines(5, 8))},
        page_case{"-s10 -e5: no line, still the form feed", {"-s10", "-e5"}, {lines(0, 20)}, "\f"},
        page_case{"negative end other than -1 prints nothing", {"-e-2"}, {lines(0, 5)}, "\f"},
        page_case{"form-feed line starts a page and loses its text",
                  {},
                  {"a\n\fdropped\nb\n"},
                  page("a\n") + page("b\n")},
        page_case{"form-feed line is not numbered",
                  {"-s1", "-e1"},
                  {"a\n\fdropped\nb\nc\n"},
                  "\f\n\nb\n\f"},
        page_case{
            "form-feed line in unformatted mode: nothing of it", {"-a"}, {"a\n\fx\nb\n"}, "a\nb\n"},
        page_case{"300 characters read as two lines, margin between them",
                  {"-l4", "-t1", "-m3"},
                  {long_line},
                  "   " + std::string(255, 'a') + "   " + std::string(45, 'b') + "\n\f"},
        page_case{"-t1 -m0: closing form feed only when the last break was not one",
                  {"-l5", "-t1"},
                  {lines(0, 4), lines(0, 3), lines(0, 1)},
                  lines(0, 3) + "\f" + lines(3, 4) + lines(0, 3) + "\f" + lines(0, 1)},
        page_case{"-a -l70 -m8 -t5: pages of 24, no margins, no form feeds",
                  {"-a", "-l70", "-m8", "-t5"},
                  {lines(0, 30)},
                  lines(0, 30)},
        page_case{"left margin and top margin",
                  {"-l8", "-t2", "-m2"},
                  {lines(0, 5)},
                  "\n  line 0\n  line 1\n  line 2\n  line 3\n\f\n  line 4\n\f"},
        page_case{"negative page body breaks after its magnitude",
                  {"-l4"},
                  {lines(0, 3)},
                  page(lines(0, 2)) + page(lines(2, 3))},
        page_case{"a line holding NUL bytes is written whole",
                  {},
                  {std::string("a\0b\0\nc\n", 7)},
                  page(std::string("a\0b\0\nc\n", 7))},
        page_case{"a line without a line end gets none", {}, {"tail"}, page("tail")},
        page_case{"a last line without a line end, after others", {}, {"x\ntail"}, page("x\ntail")},
        page_case{"input in DOS text: CR LF read as LF, Ctrl-Z ends it",
                  {},
                  {"x\r\ny\r\n\x1az\n"},
                  page("x\ny\n")}),
    named_by_what());

TEST_F(Pagination, FileLongerThan32767LinesPrintsWhole) {
  captured_run run = print({"-s32766"}, {lines(0, 32770)});
  EXPECT_EQ(run.out, dos_text(page(lines(32766, 32770))));
}

// The counter's text for each number in turn, as "\r%5u" writes it.
std::string counted(const std::vector<long>& numbers) {
  std::string text;
  for (long n : numbers) {
    char counter[24];
    std::snprintf(counter, sizeof counter, "\r%5lu", static_cast<unsigned long>(n));
    text += counter;
  }
  return text;
}

std::vector<long> from_to(long first, long last) {
  std::vector<long> numbers;
  for (long n = first; n <= last; ++n) numbers.push_back(n);
  return numbers;
}

const std::string prompt = "Q)uit C)ontinue: ";
const std::string cleared = "                 \r";
const std::string paused = prompt + cleared;

// Every printed line's number, in order, and no line end after the last: the counter stays on
// the console's line as it is.
TEST_F(Pagination, ProgressCounterOnANamedOutput) {
  std::string out = dir.path("out");
  captured_run run = print({"-s5", "-e7", "-f" + out}, {lines(0, 10)});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "\r    6\r    7\r    8");
  EXPECT_EQ(read_bytes(out), dos_text(page(lines(5, 8))));
}

// The counter's clock: each reading is the last one and a step further, and notes how much of
// the counter's text had gone out by then.
uint64_t fake_now = 0;
uint64_t fake_step = 0;
std::vector<long> err_sizes;
uint64_t fake_clock() {
  struct stat err;
  err_sizes.push_back(fstat(STDERR_FILENO, &err) == 0 ? static_cast<long>(err.st_size) : -1);
  return fake_now += fake_step;
}

struct counter_case {
  const char* what;
  uint64_t step_ms;
  std::vector<std::string> switches;
  std::string err;
  std::vector<long> sent;  // the bytes out at each look at the clock but the first
};
void PrintTo(const counter_case& c, std::ostream* os) {
  *os << c.what;
}

class CounterCases : public Pagination, public ::testing::WithParamInterface<counter_case> {
 protected:
  void SetUp() override {
    fake_now = 0;
    fake_step = GetParam().step_ms;
    err_sizes.clear();
    counter_clock = fake_clock;
  }
  void TearDown() override { counter_clock = saved; }
  uint64_t (*saved)() = counter_clock;
};

// 1000 lines: every number is written, the first at once; the rest gather and go out when 50 ms
// have passed at a look at the clock (every 256 lines), before anything else on the error stream,
// and when the file is done.
TEST_P(CounterCases, EveryNumberGatheredForFiftyMilliseconds) {
  std::vector<std::string> switches = GetParam().switches;
  switches.push_back("-f" + dir.path("out"));
  captured_run run = print(switches, {lines(0, 1000)}, "cccccccccccc");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, GetParam().err) << GetParam().what;
  ASSERT_FALSE(err_sizes.empty());
  EXPECT_EQ(std::vector<long>(err_sizes.begin() + 1, err_sizes.end()), GetParam().sent)
      << GetParam().what;
}

constexpr long SIX = 6;  // the bytes of one number below 100000

// The pages of 100 lines, each number written and each page followed by the pause.
std::string paused_pages() {
  std::string text;
  for (long first = 1; first < 1000; first += 100)
    text += counted(from_to(first, first + 99)) + paused;
  return text;
}

INSTANTIATE_TEST_SUITE_P(
    Table, CounterCases,
    ::testing::Values(
        counter_case{"a clock that stands still: the first at once, the rest at the end",
                     0,
                     {},
                     counted(from_to(1, 1000)),
                     {SIX, SIX, SIX}},
        counter_case{"49 ms at every look: due at every other look",
                     49,
                     {},
                     counted(from_to(1, 1000)),
                     {SIX, SIX, 513 * SIX}},
        counter_case{"a clock past due at every look",
                     1000,
                     {},
                     counted(from_to(1, 1000)),
                     {SIX, 257 * SIX, 513 * SIX}},
        counter_case{"pages longer than the lines between looks",
                     1000,
                     {"-l1000", "-t0"},
                     counted(from_to(1, 1000)),
                     {SIX, 257 * SIX, 513 * SIX}},
        counter_case{"the pause question follows the number of the last line of its page",
                     0,
                     {"-p", "-l106"},
                     paused_pages(),
                     {200 * SIX + 2 * 35, 500 * SIX + 5 * 35, 700 * SIX + 7 * 35}}),
    [](const auto& info) { return "case_" + std::to_string(info.index); });

// Numbers of six digits and more take their width, as "%5u" writes them.
TEST_F(Pagination, CounterPastFiveDigits) {
  captured_run run = print({"-f" + dir.path("out")}, {lines(0, 100001)});
  const std::string last = "\r99999\r100000\r100001";
  ASSERT_GE(run.err.size(), last.size());
  EXPECT_EQ(run.err.substr(run.err.size() - last.size()), last);
  EXPECT_EQ(run.err.size(), 99999 * 6 + 2 * 7u);
  EXPECT_TRUE(run.err == counted(from_to(1, 100001))) << "every number, every carry";
}

// A second pause right after a first gets the number of its line before the question: a line
// of a form feed is numbered too (as the next line after it is).
TEST_F(Pagination, SecondPauseRightAfterAFirstShowsItsNumber) {
  captured_run run =
      print({"-p", "-f" + dir.path("out")}, {lines(0, 60) + "\fdropped\nx\n"}, "ccc");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err,
            counted(from_to(1, 60)) + paused + counted({61}) + paused + counted({61}) + paused);
}

// A message after the counter starts on a line of its own; the counter is left as it stands.
TEST_F(Pagination, MessageAfterTheCounterStartsANewLine) {
  captured_run run =
      run_pagino({"-f" + dir.path("out"), dir.write("two", lines(0, 2)), "/proc/self/mem"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, counted({1, 2}) + "\npagino: error reading /proc/self/mem\n");
}

TEST_F(Pagination, UnknownFilesAreSkippedAndPatternsAreNotExpanded) {
  dir.write("a.txt", "x\n");
  captured_run run = print({dir.path("missing"), dir.path("*.txt")}, {lines(0, 1)});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, dos_text(page(lines(0, 1))));
}

TEST_F(Pagination, PauseAtEveryBreakAndAtTheClose) {
  captured_run run = print({"-p"}, {lines(0, 61)}, "cx");
  EXPECT_EQ(run.out, dos_text(page(lines(0, 60)) + page(lines(60, 61))));
  EXPECT_EQ(run.err, prompt + cleared + prompt + cleared);
}

TEST_F(Pagination, PauseContinuesWhenNoKeyCanBeHad) {
  captured_run run = print({"-p"}, {lines(0, 61)}, "");
  EXPECT_EQ(run.out, dos_text(page(lines(0, 60)) + page(lines(60, 61))));
  EXPECT_EQ(run.err, prompt + cleared + prompt + cleared);
}

struct quit_case {
  const char* what;
  std::string keys;
  std::string expected;
  std::string err;
};
// Cases print as their description, not as bytes.
void PrintTo(const quit_case& c, std::ostream* os) {
  *os << c.what;
}

class PauseQuit : public Pagination, public ::testing::WithParamInterface<quit_case> {};

// Q ends only the file being printed; the closing form feed is asked for again.
TEST_P(PauseQuit, EndsTheFileOnly) {
  captured_run run = print({"-p"}, {lines(0, 130), lines(0, 1)}, GetParam().keys);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, dos_text(GetParam().expected)) << GetParam().what;
  EXPECT_EQ(run.err, GetParam().err) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, PauseQuit,
    ::testing::Values(quit_case{"Q at the break, then continue at the close", "Qcc",
                                "\n\n" + lines(0, 60) + "\f" + page(lines(0, 1)),
                                prompt + prompt + cleared + prompt + cleared},
                      quit_case{"q at the break, q again at the close: no form feed", "qqc",
                                "\n\n" + lines(0, 60) + page(lines(0, 1)),
                                prompt + prompt + prompt + cleared}),
    named_by_what());

TEST_F(Pagination, UnformattedPausesEveryTwentyFourLines) {
  captured_run run = print({"-a", "-p"}, {lines(0, 30)}, "cc");
  EXPECT_EQ(run.out, dos_text(lines(0, 30)));
  EXPECT_EQ(run.err, prompt + cleared);  // the last break was a form feed: no closing pause
  run = print({"-a", "-p"}, {lines(0, 10)}, "c");
  EXPECT_EQ(run.err, prompt + cleared);  // the closing one
  run = print({"-a"}, {lines(0, 10)});
  EXPECT_EQ(run.out, dos_text(lines(0, 10)));
  EXPECT_EQ(run.err, "");
}

}  // namespace

namespace {

// Text that meets every rule often: short and long lines, CR LF and lone CRs, form feeds,
// NUL bytes and now and then a Ctrl-Z.
std::string random_text(std::mt19937& random, size_t size) {
  static const char alphabet[] = "aaaaaaaaaaaaaaaaaaaabcdefgh      \n\n\n\n\r\n\r\n\r\f\f\t";
  std::string text;
  while (text.size() < size) {
    const unsigned pick = random() % 1000;
    if (pick == 0) {
      text += '\x1a';
    } else if (pick < 3) {  // about the 255-character limit, of letters that tell places apart
      for (unsigned n = 200 + random() % 100; n > 0; --n)
        text += static_cast<char>('A' + random() % 26);
    } else if (pick < 12) {
      text += '\0';
    } else {
      text += alphabet[random() % (sizeof alphabet - 1)];
    }
  }
  return text;
}

// Text as most files are: long runs of short lines, which pass many lines at once, broken now
// and then by a form feed, a line about the 255-character limit or a CR LF.
std::string plain_text(std::mt19937& random, size_t size) {
  std::string text;
  while (text.size() < size) {
    const unsigned pick = random() % 200;
    size_t length = random() % 70;
    if (pick == 0) {
      text += '\f';
    } else if (pick == 1) {
      text += '\r';
    } else if (pick < 6) {
      length = 250 + random() % 10;
    } else if (pick < 10) {
      length = 64 + random() % 190;
    }
    for (size_t n = 0; n < length; ++n) text += static_cast<char>('a' + (text.size() + n) % 26);
    text += '\n';
  }
  return text;
}

using text_maker = std::string (*)(std::mt19937&, size_t);

class AsThePlainReading : public Pagination, public ::testing::WithParamInterface<text_maker> {};

}  // namespace

// Files of up to three read-ahead buffers, so that lines and CR LF pairs fall across every
// boundary, under random settings.
TEST_P(AsThePlainReading, OfTheRulesPrints) {
  const text_maker make_text = GetParam();
  std::mt19937 random(20261220);
  for (int trial = 0; trial < 60; ++trial) {
    model_settings s{static_cast<long>(random() % 80) - 10,  static_cast<long>(random() % 6),
                     static_cast<long>(random() % 4),        static_cast<long>(random() % 5),
                     static_cast<long>(random() % 3000) - 1, random() % 5 == 0};
    if (s.length - 2 * s.margin == 0) s.length += 1;
    if (s.end < -1) s.end = -1;
    const size_t size = trial % 3 == 0 ? random() % 200000 : random() % 3000;
    const std::vector<std::string> files = {make_text(random, size), make_text(random, 500)};
    std::vector<std::string> switches = {
        "-l" + std::to_string(s.length), "-t" + std::to_string(s.margin),
        "-m" + std::to_string(s.left), "-s" + std::to_string(s.start),
        "-e" + std::to_string(s.end)};
    if (s.unformatted) {
      switches.push_back("-a");
      s = {24, 0, 0, s.start, s.end, true};  // what -a makes of the page
    }
    const std::string expected = model_pages(files, s);
    for (const bool avx2 : {true, false}) {  // both ways of writing whole lines
      dos_lines_use_avx2(avx2);
      captured_run run = print(switches, files);
      dos_lines_use_avx2(true);
      ASSERT_TRUE(run.out == expected) << "trial " << trial << (avx2 ? " AVX2" : " plain");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Texts, AsThePlainReading, ::testing::Values(random_text, plain_text),
                         [](const auto& info) {
                           return info.index == 0 ? std::string("EveryRuleOften")
                                                  : std::string("MostlyShortLines");
                         });
