// The program's screen as tallix keeps it beside the user's terminal: libvterm fed the same bytes
// the terminal gets, so that the menu can pop up over the exact cells and the screen can be drawn
// again afterwards. libvterm keeps no scrollback here: only the screen is needed.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/resident/sgr_forms.h"
#include "platform/resident/vterm_guard.h"
#include "platform/term/screen_seed.h"

struct VTerm;
struct VTermScreen;
struct VTermState;

namespace resident {

// What the program switched on that changes the keys or the reports the terminal sends, and the
// cursor's visibility: libvterm holds them but does not tell them all, so they are taken from
// the same bytes by its parser.
struct ProgramModes {
  bool cursor_keys = false;               // DECCKM: the arrows send ESC O A
  bool keypad = false;                    // DECKPAM: the keypad sends its own sequences
  bool bracketed_paste = false;           // 2004
  bool cursor_hidden = false;             // 25 reset
  bool alternate_screen = false;          // 47, 1047 or 1049 set: what a crash must leave
  std::vector<int> reports;               // mouse and focus reports on, in the order they were set
  int scroll_top = 0, scroll_bottom = 0;  // 1-based; 0: the whole screen
  int modified_keys = 0;                  // xterm's modifyOtherKeys (CSI > 4 ; n m); 0: off
};

class Model {
 public:
  Model(int rows, int columns);
  ~Model();
  Model(const Model&) = delete;
  Model& operator=(const Model&) = delete;

  // The bytes wait until the model is next looked at, or until a burst's worth has come, so that
  // what scrolls away unseen costs nothing.
  void feed(const char* bytes, size_t length);
  void resize(int rows, int columns);

  int rows() const { return rows_; }
  int columns() const { return columns_; }
  int cursor_row() const;
  int cursor_column() const;
  bool alternate() const {
    settle();
    return alternate_;
  }
  const ProgramModes& modes() const { return modes_; }

  // What waits before the model is looked at.
  static constexpr size_t kBurstBytes = 1 << 18;
  // The most that libvterm gets in one write: its screen takes stack for the rest of a write at
  // every run of text (four bytes a byte), so a write of megabytes would overrun the stack.
  static constexpr size_t kLibvtermPiece = 1 << 12;

  // The screen as tmux's `capture-pane -p -e -N` gives a pane: one line of UTF-8 per row, the
  // looks as SGR sequences whose state carries from row to row.
  std::string capture() const;
  // The page and the cells around it, as the terminal front end seeds them from a tmux pane.
  tty::SeedScreen seed(bool mono) const;
  // Draws the whole screen again over whatever the terminal shows: the screen cleared at once,
  // or (erase_rows) each row erased after its cells, on a screen whose clearing a terminal may
  // keep in its scrollback (tmux's scroll-on-clear on the normal screen).
  std::string redraw(bool erase_rows = false) const;
  // Whether the terminal shows this cell of the normal screen as the model has it: the program
  // wrote or erased it since the start (a scroll carries each row's knowledge with it, a resize
  // forgets it all). The cells from before the start are the terminal's own, blank in the model.
  bool knows(int row, int column) const;
  bool knows_all() const;
  // Whether the model knows every cell a tool of tallix's may cover: the page's rows 4-22 (the
  // calculator's face, the chart) and the cursor's row (the prompt), the page's columns of each,
  // with the page where the front end places it.
  bool knows_tool_cells() const;
  // Those cells drawn again from the model, each as it stands, nothing erased or cleared: the
  // cells around them stay as the terminal shows them.
  std::string draw_back_tool_cells() const;
  // Puts back the program's modes, its cursor (its place, unless the terminal keeps a better
  // one, and its visibility) and its pen.
  std::string restore(bool place_cursor = true) const;

 private:
  friend struct ModelCallbacks;
  std::vector<int> tool_rows() const;
  void mark_known(int top, int bottom, int left, int right);
  void move_known(int top, int bottom, int left, int right, int down, int across);
  std::string pen() const;
  int used_columns(int row) const;
  void append_row(int row, int end, std::string* look, std::string* out) const;
  void settle() const;
  void bring_cursor_onto_screen();

  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  VTermState* state_ = nullptr;
  VTerm* modes_parser_ = nullptr;
  VtermGuard guard_;  // in front of both
  int rows_ = 0, columns_ = 0;
  bool alternate_ = false;
  ProgramModes modes_;
  mutable SgrForms sgr_forms_;   // on the way to the screen
  mutable std::string pending_;  // fed to the modes' parser, not yet to the screen
  // Per cell of the normal screen, row by row: 1 where the model knows what the terminal shows.
  std::vector<unsigned char> known_;
  mutable bool pending_starts_clear_ = true;
  mutable bool between_sequences_ = true;  // where the bytes fed so far left the parser  // between
                                           // sequences, the whole screen scrolling
};

}  // namespace resident
