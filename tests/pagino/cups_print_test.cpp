// pagino on a real print server: prn and lpt1-lpt3 hand their pages to CUPS as a raw job that
// the printer gets byte for byte, and every way a printer can't print ends the run at once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/pagino/pagino_harness.h"
#include "tests/pagino/program_run.h"
#include "tests/pagino/scratch_cups.h"
#include "tests/support/hang_guard.h"

namespace {

// The environment with more settings, each replacing one of the same name.
std::vector<std::string> with(std::vector<std::string> environment,
                              const std::vector<std::string>& more) {
  for (const std::string& setting : more) {
    const std::string name = setting.substr(0, setting.find('=') + 1);
    std::erase_if(environment, [&](const std::string& old) { return old.starts_with(name); });
    environment.push_back(setting);
  }
  return environment;
}

std::string numbered(int count) {
  std::string text;
  for (int n = 0; n < count; ++n) text += "line " + std::to_string(n) + "\n";
  return text;
}

// Starts the test's own server, or skips where this machine can't run one.
#define START_CUPS(server)                                            \
  if ((server).cannot_run_here()) GTEST_SKIP() << (server).trouble(); \
  ASSERT_EQ((server).trouble(), "")

struct route_case {
  const char* what;
  std::vector<std::string> switches;  // the output and layout switches
  std::vector<std::string> settings;  // environment beyond the server's
  const char* queue;                  // where the pages must land
  const char* user_default = "";      // the user's lpoptions default, when not empty
};
void PrintTo(const route_case& c, std::ostream* os) {
  *os << c.what;
}

class PrinterRoute : public ::testing::TestWithParam<route_case> {};

TEST_P(PrinterRoute, ThePrinterGetsTheBytesOfTheStandardOutput) {
  scratch_cups server;
  START_CUPS(server);
  if (*GetParam().user_default != '\0') server.set_user_default(GetParam().user_default);
  temp_dir inputs;
  const std::string first = inputs.write("first.txt", numbered(61) + "\ftail\n");
  const std::string second = inputs.write("second.txt", "x\r\ny\n");
  const std::vector<std::string> environment =
      with(server.client_environment(), GetParam().settings);
  std::vector<std::string> args = GetParam().switches;
  args.insert(args.end(), {first, "missing.txt", second});

  program_run printed = run_program(args, "", "", environment);
  EXPECT_EQ(printed.status, 0) << printed.err;
  EXPECT_EQ(printed.out, "");

  std::vector<std::string> to_stdout(args.begin() + 1, args.end());  // the same without -f
  const program_run shown = run_program(to_stdout);
  ASSERT_EQ(shown.status, 0);
  const std::optional<printed_job> job = server.wait_for_job(GetParam().queue);
  ASSERT_TRUE(job.has_value()) << "no job reached " << GetParam().queue;
  EXPECT_EQ(job->bytes, shown.out);
  EXPECT_EQ(job->title, first + " missing.txt " + second);
  EXPECT_EQ(job->format, "application/vnd.cups-raw");
}

INSTANTIATE_TEST_SUITE_P(
    Table, PrinterRoute,
    ::testing::Values(
        route_case{"prn on the server's default", {"-fprn"}, {}, "desk"},
        route_case{
            "LPT1 with margins and short pages", {"-fLPT1", "-m4", "-l20", "-t2"}, {}, "desk"},
        route_case{"lpt2 on the queue it is set to", {"-flpt2"}, {"PAGINO_LPT2=office"}, "office"},
        route_case{"PRN: with its colon", {"-fPRN:"}, {}, "desk"},
        route_case{"lpt2: with its colon", {"-flpt2:"}, {"PAGINO_LPT2=office"}, "office"},
        route_case{"prn follows lpt1's setting", {"-fPrn", "-a"}, {"PAGINO_LPT1=office"}, "office"},
        route_case{
            "lpt3 on its own queue", {"-flpt3", "-s3", "-e70"}, {"PAGINO_LPT3=office"}, "office"},
        route_case{"LPDEST chooses the default as for lp", {"-fprn"}, {"LPDEST=office"}, "office"},
        route_case{
            "PRINTER chooses it when LPDEST is not set", {"-flpt1"}, {"PRINTER=office"}, "office"},
        route_case{"the user's lpoptions choose it", {"-fprn"}, {}, "office", "office"}),
    named_by_what());

// A file in the folder named as the printer is not the printer: pagino prints to the queue
// instead of refusing an output that is an input, and the file stays as it was.
TEST(PrinterName, AFileOfThePrintersNameIsNotThePrinter) {
  scratch_cups server;
  START_CUPS(server);
  temp_dir folder;
  for (const char* name : {"prn", "PRN:", "lpt2:"}) folder.write(name, "a file\n");
  const std::string input = folder.write("in.txt", "text\n");
  const working_dir inside(folder.path());
  const std::vector<std::string> environment =
      with(server.client_environment(), {"PAGINO_LPT2=office"});
  for (const char* port : {"prn", "PRN:", "lpt2:"}) {
    program_run run = run_program({std::string("-f") + port, port, input}, "", "", environment);
    EXPECT_EQ(run.status, 0) << port << ": " << run.err;
    EXPECT_EQ(run.err.find("is also an input"), std::string::npos) << run.err;
    EXPECT_EQ(read_bytes(folder.path(port)), "a file\n") << port;
  }
  EXPECT_EQ(server.job_count("desk"), 2) << "prn and PRN:";
  EXPECT_EQ(server.job_count("office"), 1) << "lpt2:";
  const program_run shown = run_program({"prn", input});
  for (const char* queue : {"desk", "office"}) {
    const std::optional<printed_job> job = server.wait_for_job(queue);
    ASSERT_TRUE(job.has_value()) << "no job reached " << queue;
    EXPECT_EQ(job->bytes, shown.out) << queue;
  }
}

struct refusal_case {
  const char* what;
  const char* device;                 // as typed after -f
  std::vector<std::string> settings;  // beyond the server's environment
  bool with_default;                  // the server has a default printer
  const char* reason;                 // after "pagino: DEVICE: "; empty: the server's own words
};
void PrintTo(const refusal_case& c, std::ostream* os) {
  *os << c.what;
}

class PrinterRefusal : public ::testing::TestWithParam<refusal_case> {};

// Nothing is printed, nothing is queued, and the run says which printer and why.
TEST_P(PrinterRefusal, CantOpenWithTheReasonAndStatusOne) {
  scratch_cups server(GetParam().with_default);
  START_CUPS(server);
  temp_dir inputs;
  std::vector<std::string> environment = with(server.client_environment(), GetParam().settings);
  for (std::string& setting : environment) {
    if (setting == "CUPS_SERVER=dead") setting = "CUPS_SERVER=" + server.dead_socket();
  }
  program_run run =
      run_program({std::string("-f") + GetParam().device, inputs.write("in.txt", "text\n")}, "", "",
                  environment);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, dos_text(std::string("Can't open ") + GetParam().device + "\n"));
  std::string device = GetParam().device;
  if (device.back() == ':') device.pop_back();  // "lpt2:" as typed is said once with its colon
  const std::string lead = "pagino: " + device + ": ";
  std::string reason = GetParam().reason;
  if (reason == "DEAD") reason = "no print server answers at " + server.dead_socket();
  EXPECT_EQ(run.err, lead + reason + "\n");
  for (const char* queue : {"desk", "office", "rejecting", "paused", "locked"})
    EXPECT_EQ(server.job_count(queue), 0) << queue;
}

INSTANTIATE_TEST_SUITE_P(
    Table, PrinterRefusal,
    ::testing::Values(
        refusal_case{"no default printer", "prn", {}, false, "no default printer"},
        refusal_case{"PRINTER names no printer",
                     "prn",
                     {"PRINTER=nosuch"},
                     true,
                     "the printer or class nosuch (named by PRINTER) does not exist"},
        refusal_case{"LPDEST names no printer, before PRINTER",
                     "lpt1",
                     {"LPDEST=gone", "PRINTER=desk"},
                     true,
                     "the printer or class gone (named by LPDEST) does not exist"},
        refusal_case{"the server is not running", "LPT1", {"CUPS_SERVER=dead"}, true, "DEAD"},
        refusal_case{
            "no such queue", "lpt2", {"PAGINO_LPT2=nosuch"}, true, "no print queue named nosuch"},
        refusal_case{"a queue that rejects jobs",
                     "lpt2",
                     {"PAGINO_LPT2=rejecting"},
                     true,
                     "rejecting is not accepting jobs"},
        refusal_case{"a stopped queue", "Lpt3", {"PAGINO_LPT3=paused"}, true, "paused is stopped"},
        refusal_case{"a port typed with its colon",
                     "LPT3:",
                     {"PAGINO_LPT3=paused"},
                     true,
                     "paused is stopped"},
        refusal_case{"a port with no setting",
                     "lpt2",
                     {},
                     true,
                     "no printer set up: set PAGINO_LPT2 to a print queue or a device file"},
        refusal_case{"a missing device file",
                     "prn",
                     {"PAGINO_LPT1=/nonexistent/lp0"},
                     true,
                     "/nonexistent/lp0: No such file or directory"}),
    named_by_what());

// The print system's library is loaded only to print: a broken one fails the printer alone.
TEST(PrintSystemLibrary, OneWithoutItsCallsFailsThePrinterAlone) {
  temp_dir inputs;
  const std::string input = inputs.write("in.txt", "text\n");
  const std::vector<std::string> environment = {std::string("LD_LIBRARY_PATH=") + NO_CUPS_DIR};
  program_run run = run_program({"-fprn", input}, "", "", environment);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, dos_text("Can't open prn\n"));
  EXPECT_EQ(run.err,
            "pagino: prn: the print system's library cannot be loaded: libcups.so.2 has no "
            "cupsGetNamedDest\n");
  const program_run to_stdout = run_program({input}, "", "", environment);
  EXPECT_EQ(to_stdout.status, 0);
  EXPECT_EQ(to_stdout.out, dos_text("\n\ntext\n\f"));
}

// The queue is there and takes jobs by its state, but the server refuses the job itself: that
// is only known when the pages are sent, at the end of the run.
TEST(PrinterRefusalAtTheEnd, CantOpenAfterThePagesAndStatusOne) {
  scratch_cups server;
  START_CUPS(server);
  temp_dir inputs;
  program_run run = run_program({"-flpt2", inputs.write("in.txt", "text\n")}, "", "",
                                with(server.client_environment(), {"PAGINO_LPT2=locked"}));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, dos_text("Can't open lpt2\n"));
  const std::string lead = "pagino: lpt2: ";
  const size_t at = run.err.rfind(lead);
  ASSERT_NE(at, std::string::npos) << run.err;
  EXPECT_GT(run.err.size(), at + lead.size() + 1) << "a reason follows: " << run.err;
  EXPECT_EQ(run.err.back(), '\n');
  EXPECT_EQ(server.job_count("locked"), 0);
}

// The server goes away while pagino prints, after the queue was found: the job can't be sent,
// and the reason says what happened, never the "Success" of a call that did not fail.
TEST(PrinterGoneAtTheEnd, SaysWhyTheJobWasNotSent) {
  scratch_cups server;
  START_CUPS(server);
  temp_dir inputs;
  const std::string keys = inputs.path("keys");
  const std::string console = inputs.path("console");
  ASSERT_EQ(mkfifo(keys.c_str(), 0600), 0);
  ASSERT_EQ(mkfifo(console.c_str(), 0600), 0);
  const std::string input = inputs.write("in.txt", numbered(70));
  const hang_guard bound(30);
  program_run run;
  std::thread program([&] {
    run =
        run_program_on_console(keys, console, {"-p", "-fprn", input}, server.client_environment());
  });
  const int key_fd = open(keys.c_str(), O_WRONLY);  // as the program starts, in this order
  const int console_fd = open(console.c_str(), O_RDONLY);
  std::string shown;
  char chunk[256];
  while (shown.find("Q)uit C)ontinue: ") == std::string::npos) {
    const ssize_t n = read(console_fd, chunk, sizeof chunk);
    if (n <= 0) break;
    shown.append(chunk, static_cast<size_t>(n));
  }
  server.stop();  // the queue was found: the pages are being spooled
  EXPECT_EQ(write(key_fd, "cc", 2), 2);
  close(key_fd);
  for (ssize_t n; (n = read(console_fd, chunk, sizeof chunk)) > 0;) {
    shown.append(chunk, static_cast<size_t>(n));
  }
  close(console_fd);
  program.join();
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, dos_text("Can't open prn\n"));
  const std::string lead = "\npagino: prn: ";
  const size_t at = shown.rfind(lead);
  ASSERT_NE(at, std::string::npos) << shown;
  const std::string reason = shown.substr(at + lead.size());
  EXPECT_EQ(reason, "no print server answers at " + server.socket() + "\n");
}

}  // namespace
