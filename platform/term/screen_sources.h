// Where the screen the user had comes from: one table of sources, tried in order, each behind
// the same small interface (can it be used here; read the page and the cells around it; put back
// what it must on leaving).
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/term/screen_seed.h"

namespace tty {

// What a source may use of the terminal it reads for.
struct SourceContext {
  int tty_fd = 0;
  bool mono = false;  // the monochrome adapter: colours become its kinds of cell
  std::function<void(const std::string&)> send;          // bytes to the terminal
  std::function<void(const char*, size_t)> typed_ahead;  // keys read while waiting for an answer
};

class ScreenSource {
 public:
  virtual ~ScreenSource() = default;
  // Whether the source can be used here at all (inside tmux, on a console, ...).
  virtual bool usable(const SourceContext& context) const = 0;
  // Reads the page and the cells around it; false when it could not after all (the next source
  // is tried, and *seed may hold a part).
  virtual bool read(const SourceContext& context, SeedScreen* seed) = 0;
  // The tool starts drawing over the screen: the source keeps what it needs to put it back.
  virtual void keep(const SourceContext&) {}
  // Whether leaving puts the screen back through the source (then put_back does it, and true
  // says it did).
  virtual bool puts_back() const { return false; }
  virtual bool put_back(const SourceContext&) { return false; }
  // Whether the caller has the screen ready for the tool and puts it back itself afterwards (the
  // resident): then the front end neither switches screens nor ends the prompt's line, since
  // whatever it wrote there would land on the program's screen.
  virtual bool screen_kept_by_caller() const { return false; }
  // Whether the terminal's alternate screen keeps the user's screen while the tool is up: where
  // not, leaving draws the page back as it was read.
  virtual bool alternate_screen_works() const { return true; }
  // The tool is about to draw on the alternate screen (entered with enter, left with leave;
  // shows_text: the screen the user has shows some text): false where it cannot keep the user's
  // screen after all, and the tool draws in place (the screen is the user's again then).
  virtual bool open_alternate(const SourceContext&, const std::string& /*enter*/,
                              const std::string& /*leave*/, bool /*shows_text*/) {
    return true;
  }
  // The alternate screen has been left: whatever open_alternate changed is put back.
  virtual void close_alternate(const SourceContext&) {}
};

// A terminal that has not answered the cursor question by then will not.
constexpr int kCursorAnswerMs = 200;

// Asks the terminal where its cursor is (CSI 6n) and waits up to timeout_ms for the answer: false
// when none came. Whatever came around it was typed ahead and goes to context.typed_ahead.
bool report_cursor(const SourceContext& context, int* row, int* column,
                   int timeout_ms = kCursorAnswerMs);

// The sources in the order they are tried: the tmux pane the program runs in, what the client
// shows under a tmux popup the plugin placed, the pane under a tmux popup, GNU screen's window,
// the Linux console, and the cursor report alone (which always does).
std::vector<std::unique_ptr<ScreenSource>> screen_sources();

}  // namespace tty
