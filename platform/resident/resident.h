// tallix resident: the user's program runs on a pseudo-terminal under tallix, its output passes
// to the terminal unchanged and into a model of its screen, and one key pops the menu up over
// that screen, on any terminal.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/resident/model.h"

namespace resident {

struct Options {
  std::string key = "F12";           // tmux's name of the pop-up key
  bool paste = true;                 // the calculator's paste.cal is typed into the program
  std::vector<std::string> command;  // empty: the user's shell
};

// The arguments after --resident: [--key NAME] [--no-paste] [--] [command [argument...]].
bool parse_options(int argc, char** argv, Options* options, std::string* why);

struct PopUp {
  const Model& model;                   // the program's screen
  const std::vector<std::string>& key;  // the key's sequences: at the prompt it leaves the menu
  int program_ended_fd = -1;            // readable when the menu must close: the program has ended
};
// Runs the menu over the model's screen, in the current directory; true when the user pressed
// the key again at the prompt, so that it goes to the program.
using Menu = std::function<bool(const PopUp&)>;

// Runs the program until it ends; its exit status (128 + the signal that ended it).
int run(const Options& options, const Menu& menu);

}  // namespace resident
