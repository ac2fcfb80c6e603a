// The menu over the program's screen: the terminal made ready for it, the program's output held
// meanwhile, the screen and the program's modes put back afterwards, and the calculator's value
// handed to the program.
#pragma once

#include <sys/ioctl.h>
#include <termios.h>

#include <string>
#include <vector>

#include "platform/resident/model.h"
#include "platform/resident/relay.h"
#include "platform/resident/resident.h"

namespace resident {

struct PopUpContext {
  Relay* relay;
  Model* model;
  const std::vector<std::string>* key;
  int terminal_fd;
  int master;
  pid_t program;
  termios found, raw;  // the user's terminal's modes as found, and as the pass-through has them
  bool paste;
};

void pop_up(const PopUpContext& context, const Menu& menu);

// The terminal's size (80x24 where it cannot be had), and a new one given to the program and
// the model.
winsize terminal_size(int fd);
void resize_program(int master, const winsize& size, Model* model);

// The calculator's paste file as the program gets it: the value without the line end, as a
// paste when the program asked for bracketed pastes.
std::string paste_bytes(const std::string& file_text, bool bracketed);

}  // namespace resident
