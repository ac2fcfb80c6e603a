// One pop-up of the menu.
#include "platform/resident/pop_up.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "platform/pc/text_page.h"
#include "platform/resident/held_output.h"
#include "platform/resident/model_source.h"
#include "platform/term/gnu_screen.h"
#include "platform/term/screen_seed.h"
#include "platform/term/signals.h"
#include "platform/term/system_io.h"
#include "platform/term/terminal.h"
#include "platform/term/terminfo.h"

namespace resident {

namespace {

const char kPasteFile[] = "paste.cal";
// A terminal that has not answered the cursor question by then will not.
constexpr int kCursorAnswerMs = 300;

}  // namespace

// A folder of the user's own for the menu's files, so that paste.cal is the one the calculator
// wrote in this pop-up; "" when none can be made. A place that is set but cannot take one (a
// runtime folder left from a session that is gone) counts as unset: the next one is tried.
std::string private_folder() {
  const char* const bases[] = {std::getenv("XDG_RUNTIME_DIR"), std::getenv("TMPDIR"), "/tmp"};
  for (const char* base : bases) {
    if (base == nullptr || *base == '\0') continue;
    std::string path = std::string(base) + "/tallix-XXXXXX";
    if (mkdtemp(path.data()) != nullptr) return path;
  }
  return {};
}

namespace {

bool big_enough(const winsize& size) {
  return size.ws_col >= pc::kTextColumns && size.ws_row >= tty::kLeastRows;
}

// How often the size is looked at again while the notice stands.
constexpr int kSizeLookMs = 100;

// The notice alone on the terminal, for its size now.
void show_notice(const PopUpContext& context, const tty::Capabilities& caps, const winsize& size) {
  std::string notice = caps.reset_attributes + caps.erase_screen + tty::cursor_to(0, 0);
  notice += tty::too_small_notice("tallix", size.ws_col, size.ws_row);
  notice += caps.hide_cursor.empty() ? std::string("\x1b[?25l") : caps.hide_cursor;
  context.relay->to_terminal(notice);
  context.relay->flush();
}

// Whether a key came within the time (it is read and goes nowhere).
bool key_came(int fd, int timeout_ms) {
  pollfd in{fd, POLLIN, 0};
  const int ready = poll(&in, 1, timeout_ms);
  if (ready < 0) return errno != EINTR;
  if (ready == 0) return false;
  char key[64];
  const ssize_t n = read(fd, key, sizeof key);
  return !(n < 0 && (errno == EINTR || errno == EAGAIN));
}

// On a terminal too small for the menu the notice stands alone, as a tool's does, until a key is
// pressed (neither it nor the menu's key reaches the program) or the terminal is made large
// enough: true then, with *size the new size, and the menu opens.
bool notice_until_big_enough(const PopUpContext& context, const tty::Capabilities& caps,
                             winsize* size) {
  show_notice(context, caps, *size);
  while (!key_came(context.input_fd, kSizeLookMs)) {
    const winsize now = terminal_size(context.terminal_fd);
    if (now.ws_row == size->ws_row && now.ws_col == size->ws_col) continue;
    *size = now;
    if (big_enough(now)) return true;
    show_notice(context, caps, now);
  }
  return false;
}

struct MenuResult {
  bool key_again = false;
  bool pasted = false;
  std::string paste_file;
};

// The menu in a private folder of its own, left afterwards with whatever the menu wrote there.
MenuResult run_menu(const PopUp& pop_up, const Menu& menu) {
  MenuResult result;
  char here[PATH_MAX];
  const std::string folder = private_folder();
  const bool moved =
      !folder.empty() && getcwd(here, sizeof here) != nullptr && chdir(folder.c_str()) == 0;
  // A signal that ends tallix while the menu is up takes the folder with it.
  if (!folder.empty()) tty::set_scratch((folder + "/" + kPasteFile).c_str(), folder.c_str());
  result.key_again = menu(pop_up);
  tty::set_scratch(nullptr, nullptr);
  if (moved) {
    result.pasted = tty::read_whole_file(kPasteFile, &result.paste_file);
    unlink(kPasteFile);
    if (chdir(here) != 0) {
      // The folder tallix started in is gone; the program's own is not changed by it.
    }
  }
  if (!folder.empty()) rmdir(folder.c_str());
  return result;
}

}  // namespace

bool ask_terminal_cursor(int fd, int* row, int* column, std::string* typed_ahead) {
  static const char kAsk[] = "\x1b[6n";
  if (write(fd, kAsk, sizeof kAsk - 1) != static_cast<ssize_t>(sizeof kAsk - 1)) return false;
  for (int waits = 0; waits < kCursorAnswerMs / 10; ++waits) {
    pollfd in{fd, POLLIN, 0};
    if (poll(&in, 1, 10) <= 0) continue;
    char buffer[256];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) typed_ahead->append(buffer, static_cast<size_t>(n));
    if (tty::take_cursor_report(*typed_ahead, row, column)) return true;
  }
  return false;
}

winsize terminal_size(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
    size.ws_row = 24;
    size.ws_col = 80;
  }
  return size;
}

void resize_program(int master, const winsize& size, Model* model) {
  model->resize(size.ws_row, size.ws_col);
  ioctl(master, TIOCSWINSZ, &size);
}

std::string paste_bytes(const std::string& file_text, bool bracketed) {
  std::string value = file_text;
  while (!value.empty() && (value.back() == '\n' || value.back() == '\r' || value.back() == 0x1A)) {
    value.pop_back();
  }
  if (value.empty()) return value;
  return bracketed ? "\x1b[200~" + value + "\x1b[201~" : value;
}

void pop_up(const PopUpContext& context, const Menu& menu) {
  Relay& relay = *context.relay;
  Model& model = *context.model;
  relay.flush();
  winsize size_before = terminal_size(context.terminal_fd);
  tty::Capabilities caps;
  std::string why;
  if (tty::load_terminfo(std::getenv("TERM"), context.terminal_fd, &caps, &why)) {
    tty::unload_terminfo();
  }
  // GNU screen keeps no alternate screen unless asked: the program's screen is drawn again from
  // the model after the menu, as on a terminal without one.
  if (tty::inside_gnu_screen()) {
    caps.enter_alternate.clear();
    caps.leave_alternate.clear();
  }
  // Where the model lacks cells from before the resident started but knows all a tool covers,
  // the menu draws over the normal screen itself: the terminal's own cells stay in sight, and
  // leaving draws back the tool's from the model. The too-small notice would erase them all.
  const bool in_place = big_enough(size_before) && menu_in_place(model);
  // On the normal screen the terminal keeps the program's screen on its own while the menu is on
  // the alternate screen: the screen is drawn there once, for the prompt to stand on.
  const bool own_alternate = !in_place && !model.alternate() && !caps.enter_alternate.empty();
  relay.to_terminal((own_alternate ? caps.enter_alternate + model.redraw() : "") + model.restore());
  relay.flush();

  HeldOutput held(context.master, context.program);
  bool menu_opens = big_enough(size_before);
  if (!menu_opens && notice_until_big_enough(context, caps, &size_before)) {
    // The program and the model take the new size; the menu's prompt stands on its screen.
    resize_program(context.master, size_before, &model);
    relay.to_terminal(model.redraw() + model.restore());
    relay.flush();
    menu_opens = true;
  }
  const int resizes_before = tty::resizes_seen();
  tcsetattr(STDIN_FILENO, TCSADRAIN, &context.found);
  const MenuResult result =
      menu_opens ? run_menu(PopUp{model, *context.key, held.program_ended_fd()}, menu)
                 : MenuResult{};
  const std::string output = held.stop();
  tcsetattr(STDIN_FILENO, TCSADRAIN, &context.raw);

  // A resize while the menu was up, even one back to the size before: the model and the program
  // follow the size now. The terminal has moved the normal screen's rows with its own rules (one
  // that pushed rows into its scrollback on the shrink does not bring them back on the growth, nor
  // moves its saved cursor with them): the program's screen is drawn again as the program has it.
  const winsize size_after = terminal_size(context.terminal_fd);
  const bool resized = tty::resizes_seen() != resizes_before ||
                       size_after.ws_row != size_before.ws_row ||
                       size_after.ws_col != size_before.ws_col;
  if (resized) resize_program(context.master, size_after, &model);
  std::string back;
  if (in_place) {
    back = resized ? model.redraw(true) : model.draw_back_tool_cells();
  } else if (own_alternate) {
    back = caps.leave_alternate;
    if (resized) back += model.redraw(true);
  } else {
    // The menu left the alternate screen, or drew on the only one: the program's screen is drawn
    // again from the model.
    if (model.alternate()) back = caps.enter_alternate;
    back += model.redraw();
  }
  relay.to_terminal(back + model.restore());
  relay.program_output(output.data(), output.size());
  const bool program_gone = held.program_closed();
  if (result.key_again && !context.key->empty() && !program_gone) {
    relay.to_program(context.key->front());
  }
  if (context.paste && result.pasted && !program_gone) {
    relay.to_program(paste_bytes(result.paste_file, model.modes().bracketed_paste));
  }
  relay.flush();
}

}  // namespace resident
