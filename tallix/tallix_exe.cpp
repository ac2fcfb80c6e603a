// tallix as a program: the terminal stands for the PC's screen, keyboard and speaker. Which PC
// it is (VGA colour, CGA colour or monochrome) is the platform's setting TALLIX_MACHINE, and the
// keys typed ahead (TALLIX_KEYS) wait in its keyboard buffer when the program starts.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/pc/pc.h"
#include "platform/pc/typed_keys.h"
#include "platform/resident/model_source.h"
#include "platform/resident/pop_up.h"
#include "platform/resident/resident.h"
#include "platform/term/signals.h"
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

// tallix as it pops up without options: 0, or 1 when the machine, the keys or the terminal
// would not do (said on the standard error).
int run_tallix() {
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

// What tallix said while its standard error was the memory file: kept as the folder's "errors"
// when there was anything, for the command that comes after to show.
void keep_errors(int memory, const std::string& folder) {
  const off_t length = lseek(memory, 0, SEEK_END);
  if (length <= 0 || lseek(memory, 0, SEEK_SET) != 0) return;
  const int file =
      open((folder + "/errors").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (file < 0) return;
  char buffer[4096];
  ssize_t n = 0;
  while ((n = read(memory, buffer, sizeof buffer)) > 0) {
    if (write(file, buffer, static_cast<size_t>(n)) != n) break;
  }
  close(file);
}

// --then: tallix pops up in a private folder of its own, with what it says kept there rather than
// lost with a pop-up that closes, and then the command runs where tallix started, with
// TALLIX_FOLDER naming the folder; the command takes the folder away. The tmux plugin hands back
// the paste.cal that the calculator wrote there: no other process can have put one in its place.
// A signal that ends tallix takes the folder with it.
int run_then(char** command) {
  const std::string folder = resident::private_folder();
  const int started_in = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const int said = memfd_create("tallix-errors", MFD_CLOEXEC);
  const int standard_error = dup(STDERR_FILENO);
  if (folder.empty() || started_in < 0 || said < 0 || standard_error < 0 ||
      chdir(folder.c_str()) != 0) {
    print_message(("no private folder to run in: " + std::string(std::strerror(errno))).c_str());
    if (!folder.empty()) rmdir(folder.c_str());
    return 1;
  }
  const std::string paste = folder + "/paste.cal";
  tty::set_scratch(paste.c_str(), folder.c_str());
  dup2(said, STDERR_FILENO);
  const int status = run_tallix();
  dup2(standard_error, STDERR_FILENO);
  close(standard_error);
  keep_errors(said, folder);
  close(said);
  tty::set_scratch(nullptr, nullptr);
  // Back where tallix started (the pane's folder, for the plugin); should that be gone, the
  // command runs in the private folder, which TALLIX_FOLDER names all the same.
  [[maybe_unused]] const int back = fchdir(started_in);
  close(started_in);
  if (setenv("TALLIX_FOLDER", folder.c_str(), 1) == 0) execvp(command[0], command);
  print_message(("--then: " + std::string(command[0]) + ": " + std::strerror(errno)).c_str());
  unlink(paste.c_str());
  unlink((folder + "/errors").c_str());
  rmdir(folder.c_str());
  return status != 0 ? status : 127;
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
  if (options.then_at < argc) return run_then(argv + options.then_at);
  return run_tallix();
}
