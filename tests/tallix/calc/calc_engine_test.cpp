// The calculator's loop: chain calculations, the operators, the mode changes of a result, the
// paste file, and leaving with the screen, Num Lock and the x87 control word put back.
#include "tallix/calc_engine.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>

#include "tallix/tallix.h"
#include "tests/support/case_names.h"
#include "tests/tallix/calc/calc_support.h"

namespace {

using namespace calc_test;

// One script and what two moments should show: field, operator_shown and label come from the
// screen as the last key was used up, accumulator and beeps from after the Esc that follows. The
// two can differ, as in "2+3*", which shows 5.0000 while the pending times sign then meets an
// empty number and leaves 0.
struct RunCase {
  const char* name;
  int16_t mode;       // the display mode when the calculator starts
  const char* keys;   // '~' Shift+Space, '#' F1; then the keys run out and Esc follows
  const char* field;  // when the keys ran out
  char operator_shown;
  const char* label;
  double accumulator;  // after the run
  int beeps;
};
// GoogleTest finds this by its name and argument type; without it a failing case would print the
// struct as raw bytes.
void PrintTo(const RunCase& c, std::ostream* os) {
  *os << c.name;
}

// The instantiated suite is named Scripts/CalcRun, so the plain TESTs further down that also say
// CalcRun form a separate suite and take no parameter.
class CalcRun : public testing::TestWithParam<RunCase> {};

TEST_P(CalcRun, ShowsTheResultAndPutsEverythingBack) {
  const RunCase& c = GetParam();
  // Declared before the machine and so destroyed after it. The last check of the test looks in
  // this directory for a paste.cal that no script here asked for.
  InTempDir dir;
  Machine m;
  // The mode is a global that the calculator picks up as it starts, so it has to be set before the
  // run. Tests that leave it alone expect Dec.
  display_mode = c.mode;
  m.script(c.keys);
  // 1 is the result for leaving with Esc, which is how these scripts end; q would give 0.
  EXPECT_EQ(run_calculator(), 1);
  const std::string& page = m.page_at_end();
  // An ASSERT, because the reads below index into the page and an empty one has no cells to read.
  ASSERT_FALSE(page.empty()) << "the keys never ran out";
  EXPECT_EQ(field_in(page), c.field);
  EXPECT_EQ(operator_in(page), c.operator_shown);
  EXPECT_EQ(label_in(page), c.label);
  // The field is 26 cells wide, which is why a 32-digit binary number cannot be shown and becomes
  // "Overflow".
  for (int column = 51; column <= 76; ++column) EXPECT_EQ(attr_in(page, column, 5), status_colour);
  EXPECT_EQ(attr_in(page, 54, 6), status_colour);
  // An exact comparison: -0.0 and 0 count as equal and infinity equals itself, but NaN equals
  // nothing, so a NaN result cannot be a row of this table and has its own test.
  EXPECT_EQ(accumulator, c.accumulator);
  EXPECT_EQ(m.speaker_ons(), c.beeps);
  EXPECT_EQ(m.cells_changed_outside(), 0);
  EXPECT_EQ(m.page_bytes(), m.page_before());
  // Num Lock is on while the calculator runs, and the next check wants the flag clear again, since
  // it was clear at the start.
  EXPECT_TRUE(m.num_lock_at_end());
  EXPECT_EQ(pc::peekb(pc::kBiosSegment, pc::kBdaKeyboardFlags) & pc::kNumLock, 0);
  // The low six bits of the x87 control word mask its exceptions: 0x1332 with all six set is
  // 0x133F. After the run the word is 0x1332 again.
  EXPECT_EQ(m.control87_at_end(), 0x133F);
  EXPECT_EQ(pc::control87(), 0x1332);
  EXPECT_FALSE(std::filesystem::exists(dir.path("paste.cal")));
}

// Operators apply strictly left to right: 2+3*4 is 5*4 = 20. Bitwise operators work on 32 bits, so
// 0-1 counts as FFFFFFFF and &255 gives 255. Only the low byte of a shift count matters: hex 100
// shifts by 0, while hex 20 (32) pushes every bit out. A mode change after a result stores the
// value cut to 32 unsigned bits: 3-5 becomes 4294967294 and 2.75 becomes 2, and going back to Dec
// does not restore them. Zero in Bin is an empty field, hence the "" rows.
INSTANTIATE_TEST_SUITE_P(
    Scripts, CalcRun,
    testing::Values(
        RunCase{"Sum", MODE_DEC, "7+5\r", "12.0000", ' ', "Dec", 12, 0},
        RunCase{"ResultContinues", MODE_DEC, "7+5\r*2\r", "24.0000", ' ', "Dec", 24, 0},
        RunCase{"DigitAfterResultStartsAnew", MODE_DEC, "7+5\r*2\r3", "3", ' ', "Dec", 3, 0},
        RunCase{"NoPrecedence", MODE_DEC, "2+3*4\r", "20.0000", ' ', "Dec", 20, 0},
        // Esc then ends the empty second number: 5 times 0.
        RunCase{"OperatorShowsResult", MODE_DEC, "2+3*", "5.0000", '*', "Dec", 0, 0},
        RunCase{"SecondNumberShowsFirst", MODE_DEC, "2+", "2", '+', "Dec", 2, 0},
        RunCase{"Difference", MODE_DEC, "3-5\r", "-2.0000", ' ', "Dec", -2, 0},
        RunCase{"Quotient", MODE_DEC, "10/4\r", "2.5000", ' ', "Dec", 2.5, 0},
        RunCase{"DivideByZeroBeeps", MODE_DEC, "10/0\r", "10.0000", ' ', "Dec", 10, 1},
        RunCase{"Power", MODE_DEC, "2n10\r", "1024.0000", ' ', "Dec", 1024, 0},
        RunCase{"And", MODE_DEC, "6&3\r", "2.0000", ' ', "Dec", 2, 0},
        RunCase{"Or", MODE_DEC, "6|3\r", "7.0000", ' ', "Dec", 7, 0},
        RunCase{"ExclusiveOr", MODE_DEC, "6x3\r", "5.0000", ' ', "Dec", 5, 0},
        RunCase{"NegativeInBitwise", MODE_DEC, "0-1\r&255\r", "255.0000", ' ', "Dec", 255, 0},
        RunCase{"HexAnd", MODE_HEX, "FF&F\r", "F", ' ', "Hex", 15, 0},
        RunCase{"HexShiftToTop", MODE_HEX, "1<1F\r", "80000000", ' ', "Hex", 2147483648.0, 0},
        RunCase{"HexShiftFromTop", MODE_HEX, "80000000>1F\r", "1", ' ', "Hex", 1, 0},
        RunCase{"HexShiftBy32", MODE_HEX, "1<20\r", "0", ' ', "Hex", 0, 0},
        RunCase{"HexShiftRightBy32", MODE_HEX, "5>21\r", "0", ' ', "Hex", 0, 0},
        RunCase{"HexShiftBy255", MODE_HEX, "5<FF\r", "0", ' ', "Hex", 0, 0},
        RunCase{"HexShiftBy256IsBy0", MODE_HEX, "1<100\r", "1", ' ', "Hex", 1, 0},
        RunCase{"HexShiftDropsTopBit", MODE_HEX, "FFFFFFFF<1\r", "FFFFFFFE", ' ', "Hex",
                4294967294.0, 0},
        RunCase{"HexNegativeAsTwosComplement", MODE_HEX, "3-5\r", "FFFFFFFE", ' ', "Hex", -2, 0},
        RunCase{"HexNegativeDifference", MODE_HEX, "10-20\r", "FFFFFFF0", ' ', "Hex", -16, 0},
        RunCase{"OctNegativeDifference", MODE_OCT, "1-2\r", "37777777777", ' ', "Oct", -1, 0},
        RunCase{"BinNegativeOverflows", MODE_BIN, "1-10\r", "Overflow", ' ', "Bin", -1, 0},
        RunCase{"BinTooWideOverflows", MODE_BIN, "1<11010\r", "Overflow", ' ', "Bin", 67108864.0,
                0},
        RunCase{"BinOverflowOfResult", MODE_DEC, "0-1\r~", "Overflow", ' ', "Bin", 4294967295.0, 0},
        RunCase{"BinOverflowOfResultBackToDec", MODE_DEC, "0-1\r~ ", "4294967295.0000", ' ', "Dec",
                4294967295.0, 0},
        RunCase{"BinOverflowInEntryKeepsTheValue", MODE_HEX, "FFFFFFFF  +1\r", "", ' ', "Bin",
                4294967296.0, 0},
        RunCase{"SpaceTurnsResultToHex", MODE_DEC, "3-5\r ", "FFFFFFFE", ' ', "Hex", 4294967294.0,
                0},
        RunCase{"ShiftSpaceBackToDec", MODE_DEC, "3-5\r ~", "4294967294.0000", ' ', "Dec",
                4294967294.0, 0},
        RunCase{"FractionShown", MODE_DEC, "2.75+0\r", "2.7500", ' ', "Dec", 2.75, 0},
        RunCase{"NegativeZeroHasNoSign", MODE_DEC, "0-5\r*0\r", "0.0000", ' ', "Dec", -0.0, 0},
        RunCase{"SpaceDropsFraction", MODE_DEC, "2.75+0\r ", "2", ' ', "Hex", 2, 0},
        RunCase{"FractionStaysDropped", MODE_DEC, "2.75+0\r ~", "2.0000", ' ', "Dec", 2, 0},
        RunCase{"ShiftSpaceToBin", MODE_DEC, "5+0\r~", "101", ' ', "Bin", 5, 0},
        RunCase{"SpaceInFirstNumber", MODE_DEC, "255 +1\r", "100", ' ', "Hex", 256, 0},
        RunCase{"OctSum", MODE_OCT, "7+1\r", "10", ' ', "Oct", 8, 0},
        RunCase{"BinSum", MODE_BIN, "1+1\r", "10", ' ', "Bin", 2, 0},
        RunCase{"EnterIgnoredInFirst", MODE_DEC, "\r\r5+1\r", "6.0000", ' ', "Dec", 6, 0},
        RunCase{"EnterAfterResult", MODE_DEC, "7+5\r\r", "0.0000", ' ', "Dec", 0, 0},
        RunCase{"EnterAfterResultHex", MODE_HEX, "7+5\r\r", "0", ' ', "Hex", 0, 0},
        RunCase{"EnterAfterResultBin", MODE_BIN, "1+1\r\r", "", ' ', "Bin", 0, 0},
        RunCase{"NewFirstNumber", MODE_DEC, "7+5\r\r4", "4", ' ', "Dec", 4, 0},
        RunCase{"ShiftAfterResult", MODE_DEC, "7+5\r<2\r", "48.0000", ' ', "Dec", 48, 0},
        RunCase{"SquareAfterResult", MODE_DEC, "7+5\rS", "0.0000", ' ', "Dec", 0, 0},
        RunCase{"ClearAfterResult", MODE_DEC, "7+5\rc", "0.0000", ' ', "Dec", 0, 0},
        RunCase{"UpperClearAfterResult", MODE_DEC, "7+5\rC", "0.0000", ' ', "Dec", 0, 0},
        RunCase{"ClearEndsSecondNumber", MODE_DEC, "7+5c", "0.0000", ' ', "Dec", 0, 0},
        RunCase{"UpperCIsNoCommandInEntry", MODE_DEC, "7+5C", "5", '+', "Dec", 12, 0},
        RunCase{"FunctionKeyAfterResult", MODE_DEC, "7+5\r#*2\r", "24.0000", ' ', "Dec", 24, 0},
        RunCase{"Overflow", MODE_DEC, "1099511627776*1099511627776\r", "Overflow", ' ', "Dec",
                1208925819614629174706176.0, 0},
        RunCase{"BackFromOverflow", MODE_DEC, "1099511627776*1099511627776\r/1099511627776\r",
                "1099511627776.0000", ' ', "Dec", 1099511627776.0, 0},
        RunCase{"BeyondDoubles", MODE_DEC,
                "100000000000000000000000*100000000000000000000000*100000000000000000000000*"
                "100000000000000000000000*100000000000000000000000*100000000000000000000000*"
                "100000000000000000000000*100000000000000000000000*100000000000000000000000*"
                "100000000000000000000000*100000000000000000000000*100000000000000000000000*"
                "100000000000000000000000*100000000000000000000000\r",
                "inf", ' ', "Dec", HUGE_VAL, 0}),
    named_by_name());

// A power without a real result is shown as the function gives it, and nothing stops.
TEST(CalcRun, PowerWithoutRealResult) {
  Machine m;
  // 0-8 leaves -8, and -8 to the power .5 would be the square root of a negative number.
  m.script("0-8\rn.5\r");
  EXPECT_EQ(run_calculator(), 1);
  EXPECT_TRUE(std::isnan(accumulator));
  // A search rather than an exact match, since the text of a NaN may carry a sign in front.
  EXPECT_NE(field_in(m.page_at_end()).find("nan"), std::string::npos);
}

// The face as the calculator starts: the picture, 0 shown, the label and the Dec caps lit.
TEST(CalcRun, DrawsTheFaceAtTheStart) {
  // No script is given, so the keys run out at once and the page kept is the untouched starting
  // face.
  Machine m;
  run_calculator();
  const std::string& page = m.page_at_end();
  for (int row = 4; row <= 20; ++row) {
    for (int column = 48; column <= 79; ++column) {
      // These cells hold live text instead of the picture: the 26-cell field on row 5, and on row
      // 6 the operator cell and the three letters of the mode label.
      bool status_cell = (row == 5 && column >= 51 && column <= 76) ||
                         (row == 6 && (column == 54 || (column >= 58 && column <= 60)));
      if (status_cell) continue;
      // The picture uses characters above 0x7F, which are negative where char is signed; without
      // the cast they would not equal the unsigned cell values.
      EXPECT_EQ(char_in(page, column, row), static_cast<uint8_t>(face_rows[row - 4][column - 48]))
          << column << "," << row;
    }
  }
  EXPECT_EQ(field_in(page), "0.0000");
  EXPECT_EQ(label_in(page), "Dec");
  EXPECT_EQ(operator_in(page), ' ');
  // There are 35 keys with a cap, and in Dec the six hex digits A to F stay dark: 35 - 6 = 29.
  EXPECT_EQ(lit_keys_in(page).size(), 29u);
}

// An operator typed after a result is not flashed; one that ends an entry is.
TEST(CalcRun, OperatorAfterResultIsNotFlashed) {
  {
    // The closing \x1b is the Esc that follows the script. Each half has a block of its own, so
    // the first machine is gone before the second is made.
    Machine m;
    m.script("7+5\r+");
    run_calculator();
    EXPECT_EQ(m.flashed(), "7+5\r\x1b");
  }
  {
    Machine m;
    // Here the second + ends the entry of 5 and so is flashed, unlike the + above, which comes
    // after Enter has already ended it.
    m.script("7+5+");
    run_calculator();
    EXPECT_EQ(m.flashed(), "7+5+\x1b");
  }
}

// Unlike a RunCase, the script itself contains the key that leaves: Esc gives 1 and q gives 0.
struct LeaveCase {
  const char* keys;
  int16_t result;
  double accumulator;
};
// Going through PrintToString shows Enter and Esc as escapes instead of sending the raw control
// characters to the terminal.
void PrintTo(const LeaveCase& c, std::ostream* os) {
  *os << "keys " << testing::PrintToString(std::string(c.keys));
}

class CalcLeave : public testing::TestWithParam<LeaveCase> {};

TEST_P(CalcLeave, LeavesWithEscOrQ) {
  const LeaveCase& c = GetParam();
  Machine m;
  m.script(c.keys);
  EXPECT_EQ(run_calculator(), c.result);
  EXPECT_EQ(accumulator, c.accumulator);
  // No key left over and no key asked for beyond the script: together these prove that the
  // script's own Esc or q ended the run, not the Esc supplied when keys run out.
  EXPECT_EQ(m.keys_left(), 0u);
  EXPECT_FALSE(m.ran_dry());
  EXPECT_EQ(m.page_bytes(), m.page_before());
  EXPECT_EQ(pc::control87(), 0x1332);
}

// Leaving in the middle of a second number still completes the calculation, so "5+3" then Esc or q
// leaves 8, and "42q" leaves the first number as it stands.
INSTANTIATE_TEST_SUITE_P(Keys, CalcLeave,
                         testing::Values(LeaveCase{"5+3\x1b", 1, 8}, LeaveCase{"5+3q", 0, 8},
                                         LeaveCase{"\x1b", 1, 0}, LeaveCase{"q", 0, 0},
                                         LeaveCase{"42q", 0, 42}, LeaveCase{"7+5\rq", 0, 12},
                                         LeaveCase{"7+5\r\x1b", 1, 12}));

TEST(CalcNumLock, OnAtTheStartStaysOn) {
  Machine m;
  // The counterpart of the check in CalcRun, where the flag starts clear and ends clear: starting
  // set it must end set, so the run has to restore the old state rather than just switch Num Lock
  // off.
  pc::pokeb(pc::kBiosSegment, pc::kBdaKeyboardFlags, pc::kNumLock);
  m.script("1");
  run_calculator();
  EXPECT_TRUE(m.num_lock_at_end());
  EXPECT_EQ(pc::peekb(pc::kBiosSegment, pc::kBdaKeyboardFlags) & pc::kNumLock, pc::kNumLock);
}

TEST(CalcControlWord, MasksAllExceptionsKeepingTheRestThenSetsTheDefault) {
  Machine m;
  // A word unlike the default, so the two checks can tell the cases apart: 0x0272 with the six
  // mask bits set is 0x027F, which keeps the other bits, and afterwards the word is 0x1332 and not
  // the 0x0272 found at the start.
  pc::set_control87(0x0272);
  run_calculator();
  EXPECT_EQ(m.control87_at_end(), 0x027F);
  EXPECT_EQ(pc::control87(), 0x1332);
}

// The retrace-waiting adapters draw the same calculator.
TEST(CalcAdapters, MonochromeAndCgaRunAlike) {
  for (pc::MachineKind kind : {pc::MachineKind::mono, pc::MachineKind::cga_colour}) {
    Machine m(kind);
    m.script("7+5\r");
    EXPECT_EQ(run_calculator(), 1);
    EXPECT_EQ(field_in(m.page_at_end()), "12.0000");
    EXPECT_EQ(m.page_bytes(), m.page_before());
    EXPECT_EQ(m.cells_changed_outside(), 0);
  }
}

// ---- paste.cal

struct PasteCase {
  // As in RunCase, field is read when the keys ran out; bytes is the whole content of paste.cal
  // after the run.
  const char* name;
  int16_t mode;
  const char* keys;
  const char* field;  // when the keys ran out
  const char* bytes;  // of the file
  double accumulator;
};
void PrintTo(const PasteCase& c, std::ostream* os) {
  *os << c.name;
}

class CalcPaste : public testing::TestWithParam<PasteCase> {};

TEST_P(CalcPaste, WritesTheShownValueAsOneDosLine) {
  const PasteCase& c = GetParam();
  InTempDir dir;
  // The old text is longer than any new line, so if the file were overwritten without being cut or
  // replaced, its tail would still be there and the exact comparison would fail.
  dir.write("paste.cal", "an older and much longer paste file\r\n");
  Machine m;
  display_mode = c.mode;
  m.script(c.keys);
  run_calculator();
  EXPECT_EQ(dir.read("paste.cal"), c.bytes);
  EXPECT_EQ(field_in(m.page_at_end()), c.field);
  EXPECT_EQ(accumulator, c.accumulator);
}

// The file gets the text of the field plus CR LF, even when that text is "Overflow" or, for zero
// in Bin, empty. The key p behaves like an operator that takes a second number and ignores it, so
// "9p5" and Enter leaves 9. Pasting does not cut the value as a mode change does: hex 10-20 writes
// FFFFFFF0 while the accumulator stays -16.
INSTANTIATE_TEST_SUITE_P(
    Modes, CalcPaste,
    testing::Values(
        PasteCase{"Dec", MODE_DEC, "9p\r", "9.0000", "9.0000\r\n", 9},
        PasteCase{"DecResult", MODE_DEC, "7+5\rp\r", "12.0000", "12.0000\r\n", 12},
        PasteCase{"SecondNumberUnused", MODE_DEC, "9p5\r", "9.0000", "9.0000\r\n", 9},
        PasteCase{"NegativeZero", MODE_DEC, "0-5\r*0\rp\r", "0.0000", "0.0000\r\n", -0.0},
        PasteCase{"Hex", MODE_HEX, "9p\r", "9", "9\r\n", 9},
        PasteCase{"HexLong", MODE_HEX, "FFFFFFFFp\r", "FFFFFFFF", "FFFFFFFF\r\n", 4294967295.0},
        PasteCase{"HexNegative", MODE_HEX, "10-20\rp\r", "FFFFFFF0", "FFFFFFF0\r\n", -16},
        PasteCase{"BinOverflow", MODE_BIN, "1-10\rp\r", "Overflow", "Overflow\r\n", -1},
        PasteCase{"Oct", MODE_OCT, "17p\r", "17", "17\r\n", 15},
        PasteCase{"Bin", MODE_BIN, "101p\r", "101", "101\r\n", 5},
        PasteCase{"BinZero", MODE_BIN, "p\r", "", "\r\n", 0},
        PasteCase{"Overflow", MODE_DEC, "1099511627776*1099511627776\rp\r", "Overflow",
                  "Overflow\r\n", 1208925819614629174706176.0}),
    named_by_name());

TEST(CalcPaste, NothingWhenTheFileCannotBeOpened) {
  InTempDir dir;
  // A directory in the file's place cannot be opened for writing even by root, whom permission
  // bits would not stop.
  std::filesystem::create_directory(dir.path("paste.cal"));
  Machine m;
  m.script("9p\r");
  EXPECT_EQ(run_calculator(), 1);
  EXPECT_EQ(field_in(m.page_at_end()), "9.0000");
  // The failure is silent: no beep, the value still shown, and the run goes on to its normal end.
  EXPECT_EQ(m.speaker_ons(), 0);
  EXPECT_TRUE(std::filesystem::is_directory(dir.path("paste.cal")));
}

// A paste.cal that can't be written is left as it was, and nothing else is left behind; in a
// folder that takes no new file, a paste.cal that is a writable file is written in place. Each
// case sets the folder up, then the calculator runs (9 p Enter) in a child process that is not
// root, where a mode bit means what it says, under a limit on the size of files it may write.
enum class paste_kind { file, folder, link };
// set_up runs in the parent before the child starts. The size limit is in bytes: 0 refuses the
// first byte, and 3 lets part of the 8-byte "9.0000\r\n" through. paste_after is not looked at
// when paste_is is folder.
struct PasteFailureCase {
  const char* name;
  void (*set_up)(const temp_dir& dir, const temp_dir& outside);
  rlim_t file_size_limit;
  const char* paste_after;    // paste.cal's bytes afterwards (for a link: what it now holds)
  const char* outside_after;  // the file outside the folder, which a link points at
  paste_kind paste_is;        // what stands under the name paste.cal afterwards
};
void PrintTo(const PasteFailureCase& c, std::ostream* os) {
  *os << c.name;
}

constexpr char old_paste[] = "an older and much longer paste file\r\n";
constexpr char outside_text[] = "a file elsewhere\n";

namespace fs = std::filesystem;

// Lets a child with another user id add, rename and remove names here. The test calls it again
// after the run, so that the folder can be listed and emptied.
void open_folder(const temp_dir& dir) {
  fs::permissions(dir.path(), fs::perms::all);
}
// The unused second parameter keeps the signature that the table's function pointer needs.
void keep_old_paste(const temp_dir& dir, const temp_dir&) {
  open_folder(dir);
}
// Without write permission no name can be added, removed or renamed, yet a file already in the
// folder can still be opened and written if its own mode allows it.
void close_folder(const temp_dir& dir) {
  fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec |
                                  fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
}
void read_only_folder(const temp_dir& dir, const temp_dir&) {
  close_folder(dir);
}
void make_paste_read_only(const temp_dir& dir) {
  fs::permissions(dir.path("paste.cal"),
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}
// Replacing a file by a rename asks for permission on the folder, not on the file, so this folder
// would let a read-only paste.cal be replaced. The case expects it to keep its old text all the
// same.
void read_only_file(const temp_dir& dir, const temp_dir&) {
  open_folder(dir);
  make_paste_read_only(dir);
}
// Closes both ways: no new file can be made beside paste.cal, and paste.cal itself cannot be
// written.
void read_only_file_and_folder(const temp_dir& dir, const temp_dir&) {
  make_paste_read_only(dir);
  close_folder(dir);
}
// A folder open to all but sticky: the child may make its file there, but may not rename it over
// a paste.cal of root's (run by anyone else, the rename is the child's to make, with the same
// outcome).
void sticky_folder(const temp_dir& dir, const temp_dir&) {
  fs::permissions(dir.path(), fs::perms::all | fs::perms::sticky_bit);
}
void folder_named_paste(const temp_dir& dir, const temp_dir&) {
  open_folder(dir);
  // The old file has to go first, as a directory cannot be created under a name already in use;
  // the same holds for the link below.
  fs::remove(dir.path("paste.cal"));
  fs::create_directory(dir.path("paste.cal"));
}
void link_to_outside(const temp_dir& dir, const temp_dir& outside) {
  open_folder(dir);
  fs::remove(dir.path("paste.cal"));
  fs::create_symlink(outside.path("target"), dir.path("paste.cal"));
}
// The link must be made before the folder is closed: link_to_outside opens the folder again, and
// it needs write permission there to swap the names.
void link_in_read_only_folder(const temp_dir& dir, const temp_dir& outside) {
  link_to_outside(dir, outside);
  close_folder(dir);
}

// The calculator's run in a child process that has given up root; its exit status.
int paste_in_child(rlim_t file_size_limit) {
  // Giving up root and lowering a hard limit cannot be undone by the process that did it, so they
  // happen in a child and the test program keeps its own rights. The child inherits the working
  // directory, and with it the folder under test.
  const pid_t child = fork();
  if (child == 0) {
    constexpr uid_t nobody = 65534;
    // The group goes first, because once the user id is no longer root's, setgid would be refused.
    // The child leaves by _exit on every path: returning would run the rest of the test a second
    // time and remove the parent's directories, and exit would flush output buffers copied from
    // the parent.
    if (geteuid() == 0 && (setgid(nobody) != 0 || setuid(nobody) != 0)) _exit(3);
    std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of ending the child
    const rlimit limit{file_size_limit, file_size_limit};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(4);
    Machine m;
    m.script("9p\r");
    const int16_t left = run_calculator();
    // 0 means the paste, whether it worked or not, did not disturb the run: Esc left it, 9.0000
    // was shown and nothing beeped. 3, 4 and 5 tell which step failed.
    _exit(left == 1 && field_in(m.page_at_end()) == "9.0000" && m.speaker_ons() == 0 ? 0 : 5);
  }
  int status = 0;
  // -1 covers a failed fork, a failed wait and a child ended by a signal; it cannot be mistaken
  // for an exit status, which is 0 to 255.
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// A set, since a directory is listed in no particular order.
std::set<std::string> names_in(const std::string& folder) {
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

class CalcPasteFailure : public testing::TestWithParam<PasteFailureCase> {};

TEST_P(CalcPasteFailure, LeavesTheOldFileAndNoTemporaryOne) {
  const PasteFailureCase& c = GetParam();
  temp_dir dir, outside;
  dir.write("paste.cal", old_paste);
  outside.write("target", outside_text);
  // Writable for the child, so that only what a case sets up stands in the way.
  const fs::perms read_write = fs::perms::owner_read | fs::perms::owner_write |
                               fs::perms::group_read | fs::perms::group_write |
                               fs::perms::others_read | fs::perms::others_write;
  // Set explicitly, because the mode a new file gets depends on the umask, and the child may be
  // another user.
  fs::permissions(dir.path("paste.cal"), read_write);
  fs::permissions(outside.path("target"), read_write);
  // The link's target and its folder are open to the child too, so a target left unchanged shows
  // the calculator's choice and not a refused write.
  fs::permissions(outside.path(), fs::perms::all);
  // Comes after the common permissions, since a case may tighten them or put something else in
  // place of paste.cal.
  c.set_up(dir, outside);
  {
    // The calculator names paste.cal relative to the working directory. The block puts the old one
    // back before the checks and before the folder is removed.
    working_dir inside(dir.path());
    EXPECT_EQ(paste_in_child(c.file_size_limit), 0) << "the run in the child";
  }
  open_folder(dir);
  // The one expected name also proves that any temporary file is gone, including one whose writing
  // or renaming failed.
  EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"paste.cal"});
  if (c.paste_is == paste_kind::folder) {
    EXPECT_TRUE(fs::is_directory(dir.path("paste.cal")));
  } else {
    // is_symlink looks at the link itself, while the read below follows it, which is why a link's
    // paste_after is the target's text.
    EXPECT_EQ(fs::is_symlink(dir.path("paste.cal")), c.paste_is == paste_kind::link);
    EXPECT_EQ(dir.read("paste.cal"), c.paste_after);
  }
  EXPECT_EQ(outside.read("target"), c.outside_after);
  EXPECT_EQ(names_in(outside.path()), std::set<std::string>{"target"});
}

// A full disk has two outcomes. In an open folder the old text survives, even after 3 of 8 bytes
// were written; in a read-only folder the file is written in place and is already emptied when the
// write fails, so "" is expected. A link is replaced by a plain file where the folder allows it
// and otherwise left alone; its target stays unchanged either way.
INSTANTIATE_TEST_SUITE_P(
    Folders, CalcPasteFailure,
    testing::Values(PasteFailureCase{"Written", keep_old_paste, RLIM_INFINITY, "9.0000\r\n",
                                     outside_text, paste_kind::file},
                    PasteFailureCase{"ReadOnlyFolderWrittenInPlace", read_only_folder,
                                     RLIM_INFINITY, "9.0000\r\n", outside_text, paste_kind::file},
                    PasteFailureCase{"ReadOnlyFolderFullDiskEmptiesIt", read_only_folder, 0, "",
                                     outside_text, paste_kind::file},
                    PasteFailureCase{"ReadOnlyFolderAndFile", read_only_file_and_folder,
                                     RLIM_INFINITY, old_paste, outside_text, paste_kind::file},
                    PasteFailureCase{"ReadOnlyFolderLinkLeftAlone", link_in_read_only_folder,
                                     RLIM_INFINITY, outside_text, outside_text, paste_kind::link},
                    PasteFailureCase{"StickyFolderWrittenInPlace", sticky_folder, RLIM_INFINITY,
                                     "9.0000\r\n", outside_text, paste_kind::file},
                    PasteFailureCase{"ReadOnlyFile", read_only_file, RLIM_INFINITY, old_paste,
                                     outside_text, paste_kind::file},
                    PasteFailureCase{"FolderNamedPaste", folder_named_paste, RLIM_INFINITY, "",
                                     outside_text, paste_kind::folder},
                    PasteFailureCase{"DiskFull", keep_old_paste, 0, old_paste, outside_text,
                                     paste_kind::file},
                    PasteFailureCase{"DiskFullAfterAFewBytes", keep_old_paste, 3, old_paste,
                                     outside_text, paste_kind::file},
                    PasteFailureCase{"LinkReplacedNotFollowed", link_to_outside, RLIM_INFINITY,
                                     "9.0000\r\n", outside_text, paste_kind::file}),
    named_by_name());

// ---- the operators on their own

struct OperatorCase {
  char key;
  double a, b, result;
};
void PrintTo(const OperatorCase& c, std::ostream* os) {
  *os << value_text(c.a) << " " << c.key << " " << value_text(c.b);
}

class CalcOperator : public testing::TestWithParam<OperatorCase> {};

TEST_P(CalcOperator, Applies) {
  const OperatorCase& c = GetParam();
  // Division by zero sounds the speaker, so even a bare operator runs with a machine in place.
  Machine m;
  EXPECT_EQ(apply_operator(static_cast<uint8_t>(c.key), c.a, c.b), c.result)
      << c.key << " " << c.a << " " << c.b;
}

// 3 shifted left by 31 loses its upper bit and gives 2147483648. A count of -1 acts as 255 and
// clears everything, while NaN and 1e300 act as 0. In the bitwise operators NaN and infinity count
// as 0, so infinity | 5 is 5. -1 is FFFFFFFF: shifted right by 28 it leaves 15, and exclusive or
// with F0 gives FFFFFF0F. Dividing by zero returns the left number.
INSTANTIATE_TEST_SUITE_P(
    Keys, CalcOperator,
    testing::Values(OperatorCase{'<', 1, 31, 2147483648.0}, OperatorCase{'<', 3, 31, 2147483648.0},
                    OperatorCase{'<', 1, 32, 0}, OperatorCase{'<', 1, 255, 0},
                    OperatorCase{'<', 7, 256, 7}, OperatorCase{'<', 7, 0, 7},
                    OperatorCase{'<', 7, NAN, 7}, OperatorCase{'<', 7, -1, 0},
                    OperatorCase{'>', -1, 28, 15}, OperatorCase{'>', 1, 1e300, 1},
                    OperatorCase{'&', NAN, 5, 0}, OperatorCase{'|', HUGE_VAL, 5, 5},
                    OperatorCase{'x', -1, 0xF0, 0xFFFFFF0F}, OperatorCase{'n', 2, 0.5, M_SQRT2},
                    OperatorCase{'n', 0, 0, 1}, OperatorCase{'/', -6, 0, -6},
                    OperatorCase{'/', 1, HUGE_VAL, 0}));

TEST(CalcOperator, DivideByZeroBeepsOnce) {
  Machine m;
  // -0.0 compares equal to 0 and is treated as a zero divisor too: the left number comes back with
  // one beep. The count runs on over the machine's life, so still 1 after 5/2 means that division
  // was silent.
  EXPECT_EQ(apply_operator('/', 5, -0.0), 5);
  EXPECT_EQ(m.speaker_ons(), 1);
  EXPECT_EQ(apply_operator('/', 5, 2), 2.5);
  EXPECT_EQ(m.speaker_ons(), 1);
}

}  // namespace
