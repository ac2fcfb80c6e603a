// tallix as a program: the terminal stands for the PC's screen, keyboard and speaker. Which PC
// it is (VGA colour, CGA colour or monochrome) is the platform's setting TALLIX_MACHINE, and the
// keys typed ahead (TALLIX_KEYS) wait in its keyboard buffer when the program starts.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/pc/pc.h"
#include "platform/term/terminal.h"
#include "platform/term/typed_keys.h"
#include "tallix/tallix.h"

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

}  // namespace

int main() {
  pc::MachineKind kind{};
  std::string why;
  tty::TypedKeys typed;
  tty::Terminal terminal("tallix");
  if (!machine_from_environment(&kind, &why) || !tty::typed_keys_from_environment(&typed, &why) ||
      !terminal.open(kind, &why)) {
    std::fprintf(stderr, "tallix: %s\n", why.c_str());
    return 1;
  }
  terminal.start_machine();
  tty::place_typed_keys(typed);
  tallix_main();
  terminal.close();
  return 0;
}
