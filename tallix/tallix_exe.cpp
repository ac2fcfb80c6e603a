// tallix as a program: the terminal stands for the PC's screen, keyboard and speaker. Which PC
// it is (VGA colour, CGA colour or monochrome) is the platform's setting TALLIX_MACHINE, and the
// keys typed ahead (TALLIX_KEYS) wait in its keyboard buffer when the program starts.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/pc/pc.h"
#include "platform/pc/typed_keys.h"
#include "platform/resident/model_source.h"
#include "platform/resident/resident.h"
#include "platform/term/terminal.h"
#include "tallix/tallix.h"
#include "tallix/tallix_message.h"
#include "tallix/tallix_options.h"

namespace {

bool machine_from_environment(pc::MachineKind* kind, std::string* why) {
  const char* name = std::getenv("TALLIX_MACHINE");
  if (name == nullptr || *name == '\0' || std::strcmp(name, "vga") == 0) {
    *kind = pc::MachineKind::vga_colour;
  } else if (std::strcmp(name, "cga") == 0) {
    *kind = pc::MachineKind::cga_colour;
  } else if (std::strcmp(name, "mono") == 0) {
    *kind = pc::MachineKind::mono;
  } else {
    *why = std::string("TALLIX_MACHINE is ") + name + "; it can be vga, cga or mono";
    return false;
  }
  return true;
}

// The keys typed ahead that TALLIX_KEYS names; a refusal names the setting.
bool keys_from_environment(pc::TypedKeys* keys, std::string* why) {
  if (pc::parse_typed_keys(std::getenv("TALLIX_KEYS"), keys, why)) return true;
  *why = "TALLIX_KEYS " + *why;
  return false;
}

// The status after a listing on the standard output: 1 when it could not be written (a full disk,
// a closed pipe), so that a script does not take a lost listing for a shown one.
int status_of_output() {
  return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

// One pop-up of the menu over the resident's screen: the program starts afresh each time, its page
// seeded from the program's screen instead of tmux or the console.
bool resident_menu(pc::MachineKind kind, const resident::PopUp& pop_up) {
  tallix_reset_state();
  tty::Terminal terminal("tallix");
  terminal.use_source(resident::model_source(pop_up.model));
  terminal.leave_prompt_on(pop_up.key);
  terminal.end_input_on(pop_up.program_ended_fd);
  std::string why;
  if (!terminal.open(kind, &why)) return false;
  terminal.start_machine();
  tallix_main();
  terminal.close();
  return terminal.prompt_left_by_key();
}

int run_resident(int argc, char** argv) {
  pc::MachineKind kind{};
  std::string why;
  resident::Options options;
  if (!resident::parse_options(argc, argv, &options, &why)) {
    print_message(why.c_str());
    return STATUS_USAGE;
  }
  if (!machine_from_environment(&kind, &why)) {
    print_message(why.c_str());
    return 1;
  }
  return resident::run(
      options, [kind](const resident::PopUp& pop_up) { return resident_menu(kind, pop_up); });
}

}  // namespace

int main(int argc, char** argv) {
  tallix_options options{};
  if (parse_options(argc, argv, &options) != 0) return STATUS_USAGE;
  if (options.action == ACTION_HELP) {
    print_usage();
    return status_of_output();
  }
  if (options.action == ACTION_VERSION) {
    print_version();
    return status_of_output();
  }
  if (options.action == ACTION_RESIDENT) {
    return run_resident(argc - options.resident_at, argv + options.resident_at);
  }
  pc::MachineKind kind{};
  std::string why;
  pc::TypedKeys typed;
  tty::Terminal terminal("tallix");
  if (!machine_from_environment(&kind, &why) || !keys_from_environment(&typed, &why) ||
      !terminal.open(kind, &why)) {
    print_message(why.c_str());
    return 1;
  }
  terminal.start_machine();
  pc::place_typed_keys(typed);
  tallix_main();
  terminal.close();
  return 0;
}
