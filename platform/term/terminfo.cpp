// Terminfo through ncurses' low level: capabilities as strings, cup through tparm.
#include "platform/term/terminfo.h"

#include <curses.h>
#include <term.h>

namespace tty {

namespace {

// Copies what is needed of a terminal type's entry into plain strings at load, so that only the
// cursor movement is still expanded on each call. The pointer in g_cup and curses' own cur_term
// belong together: load_terminfo sets both, unload_terminfo clears both, and outside that span
// cursor_to returns an empty string. Text from the entry passes through without_padding on its way
// out, and a capability that is absent or not a string becomes an empty string.
std::string string_cap(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return without_padding(value);
}

// "$<5>", "$<2.5*/>": a delay in milliseconds, its digits, an optional tenth, * and /.
size_t padding_length(const std::string& text, size_t at) {
  if (text.compare(at, 2, "$<") != 0) return 0;
  size_t end = at + 2;
  const size_t digits = end;
  while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
  if (end == digits) return 0;
  if (end < text.size() && text[end] == '.') {
    ++end;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
  }
  while (end < text.size() && (text[end] == '*' || text[end] == '/')) ++end;
  // An unclosed delay counts as ordinary text, so without_padding keeps it. A closed one is
  // measured whole: "$<5>" gives 4.
  if (end >= text.size() || text[end] != '>') return 0;
  return end + 1 - at;
}

// Points into the loaded entry, not to a copy, so it must not outlive cur_term.
const char* g_cup = nullptr;

}  // namespace

std::string without_padding(const std::string& capability) {
  std::string out;
  out.reserve(capability.size());
  for (size_t at = 0; at < capability.size();) {
    const size_t padding = padding_length(capability, at);
    if (padding != 0) {
      at += padding;
    } else {
      out += capability[at++];
    }
  }
  return out;
}

bool load_terminfo(const char* type, int fd, Capabilities* caps, std::string* why) {
  int status = 0;
  if (type == nullptr || *type == '\0') {
    *why = "TERM is not set";
    return false;
  }
  // With a status pointer setupterm returns its error; with a null one it would print a message
  // and exit the program.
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
  // Kept raw: tiparm needs the parameter codes, and cursor_to strips the padding after the
  // expansion.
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
  // tigetflag answers -1 for a name that is no flag, so a plain truth test would not do.
  caps->background_erase = tigetflag("bce") == 1;
  const int colours = tigetnum("colors");
  caps->colours = colours > 0 ? colours : 8;
  return true;
}

std::string cursor_to(int row, int column) {
  if (g_cup == nullptr) return {};
  const char* moved = tiparm(g_cup, row, column);
  return moved ? without_padding(moved) : "";
}

void unload_terminfo() {
  g_cup = nullptr;
  if (cur_term) del_curterm(cur_term);
  cur_term = nullptr;
}

}  // namespace tty
