// One pop-up of the menu.
#include "platform/resident/pop_up.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "platform/pc/text_page.h"
#include "platform/resident/held_output.h"
#include "platform/term/signals.h"
#include "platform/term/terminfo.h"

namespace resident {

namespace {

const char kPasteFile[] = "paste.cal";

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

bool read_file(const char* path, std::string* text) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buffer[4096];
  ssize_t n = 0;
  while ((n = read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
    if (n > 0) text->append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  return n == 0;
}

bool big_enough(const winsize& size) {
  return size.ws_col >= pc::kTextColumns && size.ws_row >= pc::kTextRows;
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
    result.pasted = read_file(kPasteFile, &result.paste_file);
    unlink(kPasteFile);
    if (chdir(here) != 0) {
      // The folder tallix started in is gone; the program's own is not changed by it.
    }
  }
  if (!folder.empty()) rmdir(folder.c_str());
  return result;
}

}  // namespace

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
  const winsize size_before = terminal_size(context.terminal_fd);
  if (!big_enough(size_before)) {
    relay.to_terminal("\a");  // the menu needs 80x25; the key did nothing
    return;
  }
  tty::Capabilities caps;
  std::string why;
  if (tty::load_terminfo(std::getenv("TERM"), context.terminal_fd, &caps, &why)) {
    tty::unload_terminfo();
  }
  // On the normal screen the terminal keeps the program's screen on its own while the menu is on
  // the alternate screen: the screen is drawn there once, for the prompt to stand on.
  const bool own_alternate = !model.alternate() && !caps.enter_alternate.empty();
  relay.to_terminal((own_alternate ? caps.enter_alternate + model.redraw() : "") + model.restore());
  relay.flush();

  tcsetattr(STDIN_FILENO, TCSADRAIN, &context.found);
  HeldOutput held(context.master, context.program);
  const MenuResult result = run_menu(PopUp{model, *context.key, held.program_ended_fd()}, menu);
  const std::string output = held.stop();
  tcsetattr(STDIN_FILENO, TCSADRAIN, &context.raw);

  // A resize while the menu was up: the model and the program follow it now. The terminal has
  // moved the normal screen's cursor with its own rules, and knows its place better then.
  const winsize size_after = terminal_size(context.terminal_fd);
  const bool resized =
      size_after.ws_row != size_before.ws_row || size_after.ws_col != size_before.ws_col;
  if (resized) resize_program(context.master, size_after, &model);
  std::string back;
  if (own_alternate) {
    back = caps.leave_alternate;
  } else {
    // The menu left the alternate screen, or drew on the only one: the program's screen is drawn
    // again from the model.
    if (model.alternate()) back = caps.enter_alternate;
    back += model.redraw();
  }
  relay.to_terminal(back + model.restore(!(own_alternate && resized)));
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
