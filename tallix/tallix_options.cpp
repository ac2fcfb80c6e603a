// tallix's command line, one row per option. A row's procedure takes the option (and whatever
// follows it, for an option that has arguments of its own) and says where parsing goes on.
#include "tallix/tallix_options.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "tallix/tallix_message.h"

#ifndef TALLIX_VERSION
#error "TALLIX_VERSION: the build passes the suite's version"
#endif

namespace {

// The first of --help and --version decides; a later one changes nothing.
int take_action(tallix_options* options, int action, int* at) {
  if (options->action == ACTION_RUN) options->action = action;
  ++*at;
  return 0;
}

int take_help(int, char**, int* at, tallix_options* options) {
  return take_action(options, ACTION_HELP, at);
}

int take_version(int, char**, int* at, tallix_options* options) {
  return take_action(options, ACTION_VERSION, at);
}

// Everything after --resident is the resident's and its command's.
int take_resident(int argc, char**, int* at, tallix_options* options) {
  if (options->action == ACTION_RUN) {
    options->action = ACTION_RESIDENT;
    options->resident_at = *at + 1;
  }
  *at = argc;
  return 0;
}

// Everything after --then is the command run after the pop-up; there must be one.
int take_then(int argc, char**, int* at, tallix_options* options) {
  if (*at + 1 >= argc) {
    print_message("--then needs a command to run afterwards; tallix --help lists the options");
    return -1;
  }
  if (options->action == ACTION_RUN) options->then_at = *at + 1;
  *at = argc;
  return 0;
}

const option_row* find_option(const char* word) {
  for (int i = 0; i < OPTION_COUNT; ++i) {
    if (std::strcmp(option_table[i].name, word) == 0) return &option_table[i];
  }
  return nullptr;
}

}  // namespace

const option_row option_table[] = {
    {"--help", "", "print this listing and end", take_help},
    {"--version", "", "print the version and end", take_version},
    {"--resident", "[--key K] [--no-paste] [CMD...]",
     "CMD under tallix, the menu on K (F12 by default)", take_resident},
    {"--then", "CMD...", "pop up in a private folder, then run CMD", take_then},
};
const int OPTION_COUNT = sizeof option_table / sizeof option_table[0];

int parse_options(int argc, char** argv, tallix_options* options) {
  options->action = ACTION_RUN;
  options->resident_at = argc;
  options->then_at = argc;
  int at = 1;
  while (at < argc) {
    const option_row* row = find_option(argv[at]);
    if (row == nullptr) {
      const char* kind = argv[at][0] == '-' ? "unknown option" : "unexpected argument";
      print_message(
          (std::string(kind) + " " + argv[at] + "; tallix --help lists the options").c_str());
      return -1;
    }
    if (row->take(argc, argv, &at, options) != 0) return -1;
  }
  return 0;
}

void print_usage() {
  std::printf(
      "Usage: tallix [OPTION]...\n"
      "Pops up a programmer's calculator or an ASCII chart over the terminal's screen.\n"
      "Without options it asks: (c)alculator, (a)scii tables or esc.\n\nOptions:\n");
  for (int i = 0; i < OPTION_COUNT; ++i) {
    const option_row& row = option_table[i];
    std::string left = std::string(row.name) + (*row.usage_words ? " " : "") + row.usage_words;
    // A long option's words take the line; its help then stands under the others' helps.
    if (left.size() > 22) {
      std::printf("  %s\n  %-22s %s\n", left.c_str(), "", row.help);
    } else {
      std::printf("  %-22s %s\n", left.c_str(), row.help);
    }
  }
  std::printf(
      "\nSettings, from the environment:\n"
      "  TALLIX_MACHINE=NAME    the PC to be: vga (the default), cga or mono\n"
      "  TALLIX_KEYS=KEYS       keys typed ahead, at most 15 printable characters;\n"
      "                         TALLIX_KEYS=c opens the calculator at once\n");
}

void print_version() {
  std::printf("tallix %s\n", TALLIX_VERSION);
}
