// tallix's command line: a table of options, each row a name, the words of its usage line and the
// procedure that takes it. Without options tallix pops up as it always has.
#pragma once

// What the command line asks for.
enum : int { ACTION_RUN = 0, ACTION_HELP = 1, ACTION_VERSION = 2, ACTION_RESIDENT = 3 };

struct tallix_options {
  int action;
  int resident_at;  // ACTION_RESIDENT: the first argument after --resident, all of them its own
  int then_at;      // --then: the command run afterwards, all the arguments from here; else argc
};

// Takes the option at argv[*at] and moves *at past what it took (an option with arguments of its
// own takes them too). Returns 0, or -1 when what follows it is not what it takes, having said why.
typedef int (*option_taker)(int argc, char** argv, int* at, tallix_options* options);

// One option: its name, the words after it in the usage listing ("" when it takes nothing), what
// it does, and the procedure that takes it. The listing and the manual page follow this table.
struct option_row {
  const char* name;
  const char* usage_words;
  const char* help;
  option_taker take;
};
extern const option_row option_table[];
extern const int OPTION_COUNT;

// The exit status of a command line that is not taken (an unknown option or argument).
constexpr int STATUS_USAGE = 2;

// Reads the arguments after the program name into *options. An argument that no row takes is
// reported on the standard error stream, and the result is -1; otherwise 0.
int parse_options(int argc, char** argv, tallix_options* options);

// The usage listing on the standard output: the synopsis, every option of the table and the
// settings that tallix reads from the environment.
void print_usage();

// The version line on the standard output: "tallix" and the suite's version.
void print_version();
