// Terminfo through ncurses' low level: capabilities as strings, cup through tparm.
#include "platform/term/terminfo.h"

#include <curses.h>
#include <term.h>

namespace tty {

namespace {

std::string string_cap(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return value;
}

const char* g_cup = nullptr;

}  // namespace

bool load_terminfo(const char* type, int fd, Capabilities* caps, std::string* why) {
  int status = 0;
  if (type == nullptr || *type == '\0') {
    *why = "TERM is not set";
    return false;
  }
  if (setupterm(type, fd, &status) != OK) {
    *why = std::string("the terminal type ") + type + " is not known";
    return false;
  }
  const std::string cup = string_cap("cup");
  if (cup.empty()) {
    unload_terminfo();
    *why = std::string("the terminal type ") + type + " cannot place the cursor";
    return false;
  }
  g_cup = tigetstr("cup");
  caps->enter_alternate = string_cap("smcup");
  caps->leave_alternate = string_cap("rmcup");
  caps->hide_cursor = string_cap("civis");
  caps->show_cursor = string_cap("cnorm");
  caps->keypad_on = string_cap("smkx");
  caps->keypad_off = string_cap("rmkx");
  caps->sound_bell = string_cap("bel");
  if (caps->sound_bell.empty()) caps->sound_bell = "\a";
  caps->erase_screen = string_cap("clear");
  caps->reset_attributes = string_cap("sgr0");
  if (caps->reset_attributes.empty()) caps->reset_attributes = "\x1b[0m";
  caps->erase_line = string_cap("el");
  caps->background_erase = tigetflag("bce") == 1;
  const int colours = tigetnum("colors");
  caps->colours = colours > 0 ? colours : 8;
  return true;
}

std::string cursor_to(int row, int column) {
  if (g_cup == nullptr) return {};
  const char* moved = tiparm(g_cup, row, column);
  return moved ? moved : "";
}

void unload_terminfo() {
  g_cup = nullptr;
  if (cur_term) del_curterm(cur_term);
  cur_term = nullptr;
}

}  // namespace tty
