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
  int input_fd;  // where the user's keys come from
};

void pop_up(const PopUpContext& context, const Menu& menu);

// The terminal's size (80x24 where it cannot be had), and a new one given to the program and
// the model.
winsize terminal_size(int fd);
void resize_program(int master, const winsize& size, Model* model);

// A folder of the user's own for the menu's files (under $XDG_RUNTIME_DIR, else $TMPDIR, else
// /tmp), so that paste.cal is the one the calculator wrote in this pop-up; "" when none can be
// made. tallix --then runs in one too.
std::string private_folder();

// Asks the terminal on fd where its cursor is (CSI 6n), waiting a moment for the answer; what
// was typed meanwhile is added to *typed_ahead.
bool ask_terminal_cursor(int fd, int* row, int* column, std::string* typed_ahead);

// The calculator's paste file as the program gets it: the value without the line end, as a
// paste when the program asked for bracketed pastes.
std::string paste_bytes(const std::string& file_text, bool bracketed);

}  // namespace resident
