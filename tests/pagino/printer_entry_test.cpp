// The printer ports from the program entry, where no print server is needed: a port set to a
// device file, and the reason line that only a printer's failure gets.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "tests/pagino/pagino_harness.h"

namespace {

class PrinterEntry : public ::testing::Test {
 protected:
  void TearDown() override {
    for (const char* name : {"PAGINO_LPT1", "PAGINO_LPT2", "PAGINO_LPT3"}) unsetenv(name);
  }
  temp_dir dir;
};

TEST_F(PrinterEntry, APortSetToADeviceFileGetsThePagesWithoutAQuestion) {
  const std::string device = dir.write("lp1", "old");
  setenv("PAGINO_LPT2", device.c_str(), 1);
  captured_run run = run_pagino({"-fLpt2", dir.write("in", "x\n")});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "") << "no question: lpt2 is a device however it is set";
  EXPECT_EQ(read_bytes(device), dos_text("\n\nx\n\f"));
}

TEST_F(PrinterEntry, APrinterThatCantPrintSaysWhyAndNothingElse) {
  const std::string device = dir.path("lp0");
  setenv("PAGINO_LPT1", device.c_str(), 1);
  captured_run run = run_pagino({"-fPRN", dir.write("in", "x\n")});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, dos_text("Can't open PRN\n"));
  EXPECT_EQ(run.err, "pagino: PRN: " + device + ": No such file or directory\n");
  EXPECT_NE(access(device.c_str(), F_OK), 0) << "a missing printer is not created";
}

// A port set to an input's file would empty it before it is read: refused as any output that is
// an input, under the port's name with its colon too.
TEST_F(PrinterEntry, APortSetToAnInputIsRefusedUntouched) {
  const std::string input = dir.write("in", "x\n");
  setenv("PAGINO_LPT1", input.c_str(), 1);
  for (const char* port : {"prn", "PRN:", "lpt1:"}) {
    captured_run run = run_pagino({std::string("-f") + port, input});
    EXPECT_EQ(run.status, 1) << port;
    EXPECT_EQ(run.out, "") << port;
    EXPECT_EQ(run.err, std::string("pagino: ") + port + " is also an input\n");
    EXPECT_EQ(read_bytes(input), "x\n");
  }
}

// Files that bear a queue's port names are not that port, nor the port set to a device file:
// naming them as inputs is no refusal (the input names are the printer, which gives nothing).
TEST_F(PrinterEntry, FilesNamedAfterAPortAreNotThePort) {
  const std::string device = dir.write("lp1", "");
  setenv("PAGINO_LPT2", device.c_str(), 1);
  dir.write("prn", "name\n");
  dir.write("PRN:", "colon\n");
  const working_dir inside(dir.path());
  captured_run run = run_pagino({"-fLPT2:", "prn", "PRN:", dir.write("in", "x\n")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err.find("is also an input"), std::string::npos) << run.err;
  EXPECT_EQ(read_bytes(device), dos_text("\n\nx\n\f"));
  EXPECT_EQ(read_bytes(dir.path("prn")), "name\n");
}

// A file that can't be opened keeps its one line, also right after a printer's failure.
TEST_F(PrinterEntry, OnlyAPrinterGetsAReason) {
  setenv("PAGINO_LPT1", dir.path("lp0").c_str(), 1);
  ASSERT_EQ(run_pagino({"-flpt1", dir.write("in", "x\n")}).status, 1);
  const std::string file = dir.path("no/such/dir");
  captured_run run = run_pagino({"-f" + file, dir.write("in", "x\n")});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, dos_text("Can't open " + file + "\n"));
  EXPECT_EQ(run.err, "");
}

}  // namespace
