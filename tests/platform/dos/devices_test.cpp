// The DOS device names: the built-in table, a substituted one, and names that are plain files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/dos/dos_file.h"
#include "platform/dos/dos_printer.h"
#include "platform/printer/printer.h"
#include "tests/support/hang_guard.h"
#include "tests/support/temp_dir.h"

namespace {

struct name_case {
  const char* name;
  const char* path;  // nullptr: not a device, or a printer port
  int printer_port = 0;
};

void PrintTo(const name_case& c, std::ostream* os) {
  *os << ::testing::PrintToString(std::string(c.name));
}

// The errno of a refused open, or 0 when the name opened.
int stream_refusal(const char* name, const char* mode) {
  errno = 0;
  dos_file* f = dos_fopen(name, mode);
  if (f == nullptr) return errno;
  dos_fclose(f);
  return 0;
}

int read_refusal(const char* name) {
  errno = 0;
  const int handle = dos_open_read(name);
  if (handle < 0) return errno;
  dos_close(handle);
  return 0;
}

class BuiltInDevice : public ::testing::TestWithParam<name_case> {};

TEST_P(BuiltInDevice, MapsTheWholeNameIgnoringCase) {
  const dos_device* device = dos_find_device(GetParam().name);
  const char* path = dos_device_path(GetParam().name);
  if (GetParam().path == nullptr && GetParam().printer_port == 0) {
    EXPECT_EQ(device, nullptr) << GetParam().name;
    EXPECT_EQ(path, nullptr) << GetParam().name;
  } else if (GetParam().printer_port != 0) {
    ASSERT_NE(device, nullptr) << GetParam().name;
    EXPECT_EQ(device->printer_port, GetParam().printer_port);
    EXPECT_EQ(path, nullptr) << "a printer port has no device of its own";
  } else {
    ASSERT_NE(path, nullptr) << GetParam().name;
    EXPECT_STREQ(path, GetParam().path);
    EXPECT_EQ(device->printer_port, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Names, BuiltInDevice,
    ::testing::Values(name_case{"prn", nullptr, 1}, name_case{"PRN", nullptr, 1},
                      name_case{"lpt1", nullptr, 1}, name_case{"Lpt2", nullptr, 2},
                      name_case{"LPT3", nullptr, 3}, name_case{"aux", "/dev/ttyS0"},
                      name_case{"COM1", "/dev/ttyS0"}, name_case{"com2", "/dev/ttyS1"},
                      name_case{"cOm3", "/dev/ttyS2"}, name_case{"con", "/dev/tty"},
                      name_case{"NUL", "/dev/null"}, name_case{"prn.txt", nullptr},
                      name_case{"dir/prn", nullptr}, name_case{"./nul", nullptr},
                      name_case{"lpt4", nullptr}, name_case{"com", nullptr},
                      name_case{"prn ", nullptr}, name_case{"", nullptr},
                      name_case{"lpt", nullptr}));

// The colon that DOS allows after a device name names the same device, in any case; a name
// that only looks so is a file.
TEST(BuiltInDevice, TheColonAfterTheNameIsTheSameDevice) {
  for (const std::string name :
       {"CON", "con", "LPT1", "lpt3", "PRN", "Nul", "NUL", "com2", "AUX"}) {
    const dos_device* plain = dos_find_device(name.c_str());
    ASSERT_NE(plain, nullptr) << name;
    EXPECT_EQ(dos_find_device((name + ":").c_str()), plain) << name << ":";
  }
  for (const char* name : {"prn::", "prn:x", ":prn", "prn :", ":", "lpt:", "dir/nul:", "nul:/"})
    EXPECT_EQ(dos_find_device(name), nullptr) << name;
}

// "NUL:" is the null device, not a new file of that name in the working directory.
TEST(BuiltInDevice, ANameWithItsColonCreatesNoFile) {
  temp_dir dir;
  working_dir inside(dir.path());
  for (const char* name : {"nul:", "NUL:"}) {
    dos_file* f = dos_fopen(name, "w");
    ASSERT_NE(f, nullptr) << name;
    EXPECT_EQ(dos_fprintf(f, "gone\n"), 5);
    EXPECT_EQ(dos_fclose(f), 0);
    EXPECT_EQ(dos_probe_name(name), 0) << name;
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(BuiltInDevice, NulSwallowsWritesAndReadsEmpty) {
  dos_file* f = dos_fopen("Nul", "w");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(dos_fprintf(f, "gone\n"), 5);
  EXPECT_EQ(dos_fclose(f), 0);
  int h = dos_open_read("NUL");
  ASSERT_GE(h, 0);
  char buf[4];
  EXPECT_EQ(dos_read(h, buf, sizeof buf), 0);
  EXPECT_EQ(dos_close(h), 0);
}

// A printer port set to a device file: the pages go there, a missing device is not created,
// and a printer gives nothing to read.
class PrinterDeviceFile : public ::testing::Test {
 protected:
  void SetUp() override { printer::set_settings_prefix("DEVICES_TEST_"); }
  void TearDown() override {
    unsetenv("DEVICES_TEST_LPT1");
    unsetenv("DEVICES_TEST_LPT3");
    printer::set_settings_prefix(nullptr);
  }
  temp_dir dir_;
};

TEST_F(PrinterDeviceFile, PagesGoToTheDeviceAsWritten) {
  const std::string device = dir_.write("lp0", "old");
  setenv("DEVICES_TEST_LPT3", device.c_str(), 1);
  dos_file* f = dos_fopen("LPT3", "w+");
  ASSERT_NE(f, nullptr);
  dos_fprintf(f, "page\n\f");
  EXPECT_EQ(dos_fclose(f), 0);
  EXPECT_EQ(read_bytes(device), "page\r\n\f");
  EXPECT_EQ(printer::failure(), nullptr);
}

TEST_F(PrinterDeviceFile, AMissingDeviceIsNotCreated) {
  const std::string device = dir_.path("lp0");
  setenv("DEVICES_TEST_LPT1", device.c_str(), 1);
  for (const char* name : {"prn", "lpt1"}) {
    EXPECT_EQ(stream_refusal(name, "w"), ENOENT) << name;
    ASSERT_NE(printer::failure(), nullptr) << name;
    EXPECT_EQ(printer::failure(), device + ": " + strerror(ENOENT)) << name;
  }
  EXPECT_NE(access(device.c_str(), F_OK), 0);
}

// The programs hear of a printer's failure through DOS: for a name that is a port, with or
// without its colon, and never for a file that merely failed to open after it.
TEST_F(PrinterDeviceFile, TheFailureIsToldForAPortNameOnly) {
  const std::string device = dir_.path("lp0");
  setenv("DEVICES_TEST_LPT1", device.c_str(), 1);
  EXPECT_EQ(stream_refusal("lpt1", "w"), ENOENT);
  const std::string reason = device + ": " + strerror(ENOENT);
  for (const char* name : {"lpt1", "LPT1:", "prn"}) {
    ASSERT_NE(dos_printer_failure(name), nullptr) << name;
    EXPECT_EQ(dos_printer_failure(name), reason) << name;
  }
  const std::string missing = dir_.path("missing");
  for (const char* name : {"lpt1.txt", "nul", "aux", missing.c_str()})
    EXPECT_EQ(dos_printer_failure(name), nullptr) << name;

  setenv("DEVICES_TEST_LPT1", dir_.write("lp1", "").c_str(), 1);
  dos_file* f = dos_fopen("lpt1", "w");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(dos_fclose(f), 0);
  EXPECT_EQ(dos_printer_failure("lpt1"), nullptr);
}

TEST_F(PrinterDeviceFile, APrinterIsNotReadFrom) {
  setenv("DEVICES_TEST_LPT1", dir_.write("lp0", "status").c_str(), 1);
  EXPECT_EQ(stream_refusal("prn", "r"), EACCES);
  EXPECT_EQ(read_refusal("lpt1"), EACCES);
}

TEST_F(PrinterDeviceFile, AnUnsetPortIsNotSetUp) {
  unsetenv("DEVICES_TEST_LPT2");
  EXPECT_EQ(stream_refusal("lpt2", "w"), ENXIO);
  ASSERT_NE(printer::failure(), nullptr);
  EXPECT_STREQ(printer::failure(),
               "no printer set up: set DEVICES_TEST_LPT2 to a print queue or a device file");
}

// Points the printer and the serial port at files of the test, and works in a scratch directory
// so that bare names like "prn.txt" land there.
class SubstitutedDevices : public ::testing::Test {
 protected:
  void SetUp() override {
    printer_ = dir_.path("printer");
    serial_ = dir_.path("serial");
    table_[0] = {"prn", printer_.c_str()};
    table_[1] = {"lpt1", printer_.c_str()};
    table_[2] = {"com1", serial_.c_str()};
    dos_set_device_table(table_, 3);
  }
  void TearDown() override { dos_set_device_table(nullptr, 0); }

  temp_dir dir_;
  working_dir inside_{dir_.path()};
  std::string printer_, serial_;
  dos_device table_[3];
};

TEST_F(SubstitutedDevices, TextGoesToTheDeviceFile) {
  for (const char* name : {"LPT1", "prn", "Prn", "PRN:", "lpt1:"}) {
    dos_file* f = dos_fopen(name, "w");
    ASSERT_NE(f, nullptr) << name;
    dos_fprintf(f, "%s\n\f", name);
    EXPECT_EQ(dos_fclose(f), 0);
    EXPECT_EQ(read_bytes(printer_), std::string(name) + "\r\n\f");
  }
}

TEST_F(SubstitutedDevices, NamesOutsideTheTableArePlainFiles) {
  EXPECT_EQ(dos_device_path("lpt2"), nullptr) << "the built-in table is out of use";
  for (const char* name : {"prn.txt", "lpt2", "./prn"}) {
    dos_file* f = dos_fopen(name, "w");
    ASSERT_NE(f, nullptr) << name;
    dos_fprintf(f, "plain\n");
    EXPECT_EQ(dos_fclose(f), 0);
    EXPECT_EQ(read_bytes(dir_.path(name)), "plain\r\n") << name;
  }
  EXPECT_EQ(read_bytes(printer_), "") << "the printer got nothing";
}

TEST_F(SubstitutedDevices, BinaryAndTextReadsComeFromTheDeviceFile) {
  write_bytes(serial_, "ATZ\r\nOK\x1A");
  int h = dos_open_read("COM1");
  ASSERT_GE(h, 0);
  char buf[16];
  EXPECT_EQ(dos_read(h, buf, sizeof buf), 8);
  EXPECT_EQ(dos_close(h), 0);
  dos_file* f = dos_fopen("com1", "rt");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(dos_fgets(buf, sizeof buf, f), 4);
  EXPECT_EQ(dos_fgets(buf, sizeof buf, f), 2);
  EXPECT_STREQ(buf, "OK");
  EXPECT_EQ(dos_fclose(f), 0);
}

TEST_F(SubstitutedDevices, AnUnopenableDeviceKeepsErrno) {
  static const dos_device broken[] = {{"prn", "/nonexistent/dir/printer"}};
  dos_set_device_table(broken, 1);
  EXPECT_EQ(stream_refusal("PRN", "w"), ENOENT);
  EXPECT_EQ(read_refusal("prn"), ENOENT);
}

// The probe tells whether anything stands under a name, and never waits on what it finds.
TEST(ProbeName, SaysWhatStandsWithoutOpeningIt) {
  temp_dir dir;
  write_bytes(dir.path("file"), "x");
  ASSERT_EQ(mkfifo(dir.path("fifo").c_str(), 0600), 0);
  struct {
    std::string name;
    int result;
    int error;
  } const cases[] = {
      {dir.path("file"), 0, 0},          {dir.path(), 0, 0},
      {dir.path("fifo"), 0, 0},          {"NUL", 0, 0},
      {dir.path("missing"), -1, ENOENT}, {dir.path("file/under"), -1, ENOTDIR},
  };
  const hang_guard bound;
  for (const auto& c : cases) {
    errno = 0;
    EXPECT_EQ(dos_probe_name(c.name.c_str()), c.result) << c.name;
    EXPECT_EQ(errno, c.error) << c.name;
  }
}

// Whether writing one name replaces what another holds: one file under two names, links and DOS
// device names followed; a character device is never such a file.
TEST(SameFile, TellsOneFileUnderTwoNames) {
  temp_dir dir;
  const std::string doc = dir.write("doc.txt", "x");
  const std::string twin = dir.write("twin.txt", "x");
  ASSERT_EQ(symlink(doc.c_str(), dir.path("soft").c_str()), 0);
  ASSERT_EQ(link(doc.c_str(), dir.path("hard").c_str()), 0);
  ASSERT_EQ(symlink("nowhere", dir.path("dangling").c_str()), 0);
  ASSERT_EQ(mkfifo(dir.path("fifo").c_str(), 0600), 0);
  struct {
    std::string a;
    std::string b;
    int same;
  } const cases[] = {
      {doc, doc, 1},
      {doc, dir.path("soft"), 1},
      {dir.path("hard"), doc, 1},
      {doc, dir.path() + "/./doc.txt", 1},
      {dir.path("fifo"), dir.path("fifo"), 1},
      {doc, twin, 0},
      {doc, dir.path("missing"), 0},
      {dir.path("dangling"), dir.path("dangling"), 0},
      {"/dev/null", "nul", 0},
      {"con", "con", 0},
  };
  const hang_guard bound;
  for (const auto& c : cases) {
    EXPECT_EQ(dos_same_file(c.a.c_str(), c.b.c_str()), c.same) << c.a << " and " << c.b;
    EXPECT_EQ(dos_same_file(c.b.c_str(), c.a.c_str()), c.same) << c.b << " and " << c.a;
  }
  EXPECT_EQ(dos_same_file(nullptr, doc.c_str()), 0);
  {
    // A printer port prints through the print system: a file that bears its name is not it...
    dir.write("prn", "x");
    dir.write("LPT2:", "x");
    const working_dir inside(dir.path());
    for (const char* name : {"prn", "PRN:", "lpt2", "LPT2:"})
      EXPECT_EQ(dos_same_file(name, name), 0) << name;
    // ...but a port set to a device file is that file.
    printer::set_settings_prefix("DEVICES_TEST_");
    setenv("DEVICES_TEST_LPT2", doc.c_str(), 1);
    EXPECT_EQ(dos_same_file("LPT2:", doc.c_str()), 1);
    EXPECT_EQ(dos_same_file("lpt2", "LPT2:"), 1);
    EXPECT_EQ(dos_same_file("prn", doc.c_str()), 0);
    unsetenv("DEVICES_TEST_LPT2");
    printer::set_settings_prefix(nullptr);
  }
  const dos_device table[] = {{"prn", doc.c_str()}};
  dos_set_device_table(table, 1);  // a printer that is a file of the test's
  EXPECT_EQ(dos_same_file("PRN:", doc.c_str()), 1);
  EXPECT_EQ(dos_same_file(dir.path("soft").c_str(), "prn"), 1);
  dos_set_device_table(nullptr, 0);
}

}  // namespace
