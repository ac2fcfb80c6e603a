// What a tmux client shows of its window: each visible pane's cells at their places and the
// borders between them in tmux's border characters and styles. A popup over any layout is seeded
// from it: the page is the 80x25 cells under the popup, whatever panes they belong to.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/term/screen_copy.h"
#include "platform/term/screen_seed.h"
#include "platform/term/tmux_borders.h"

namespace tty {

struct PaneBox {
  std::string id;
  int left = 0, top = 0, width = 0, height = 0;  // in the window
  bool active = false;
  bool marked = false;  // the marked pane (select-pane -m), its border in reverse
  int cursor_x = 0, cursor_y = 0;
  int scroll = 0;  // in copy mode, the rows the view is scrolled back
  bool copy_mode = false;
  int history = 0;  // rows of history
  std::string tty;  // the pane's terminal
  // window-style and window-active-style as they stand for the pane: the colours of its cells
  // whose colours are the default ones.
  CellLook style, active_style;
  // pane-border-style and pane-active-border-style as they expand for the pane, where tmux said:
  // the looks of the border cells counted to it and of its label (else the window's).
  std::optional<CellLook> border, active_border;
  int index = 0;      // the pane's number in its window
  std::string label;  // pane-border-format as tmux expands it for the pane, #[style] marks in it
};

struct WindowLayout {
  int width = 0, height = 0;       // the window's
  int offset_x = 0, offset_y = 0;  // the window's cell at the client's top left
  int rows_above = 0;
  int status_rows = 0;  // the client's status lines, above the window (rows_above) or below
  int client_width = 0, client_height = 0;  // the status lines above the window on the client
  std::vector<PaneBox> panes;
  CellLook border, active_border;           // pane-border-style, pane-active-border-style
  CellLook mode;                            // mode-style: copy mode's position
  BorderLines lines = BorderLines::single;  // pane-border-lines
  BorderStatus status = BorderStatus::off;  // pane-border-status: the labels' line
  BorderIndicators indicators = BorderIndicators::colour;  // pane-border-indicators
};

// tmux's style text ("fg=green,bg=colour236,bold") as a look; what it does not say stays default.
CellLook look_of_style(const std::string& style);

// The window as the client draws it: the panes' captures (in the order of layout.panes) at their
// places (with copy mode's position at the top right of a pane in it), every other cell of the
// window a border: its line joins its neighbours' (│ ─ ┼ ├ ┤ ┬ ┴ ┌ ┐ └ ┘ in the single set,
// or the set pane-border-lines names), in the active style where it is the active pane's; with
// pane-border-status, each pane's label on the line above or below it.
ScreenCopy compose_window(const WindowLayout& layout, const std::vector<std::string>& captures);

// The arguments of the tmux call that describes the client's window, and its answer: the line
// "window_width window_height offset_x offset_y status status-position client_width
// client_height pane-border-status pane-border-lines pane-border-indicators zoomed" (the last
// four may be missing; a zoomed window's layout is its active pane alone), the two
// border styles
// and the mode style on a line each, then a line per pane "id left top width height active
// cursor_x cursor_y scroll_position in_copy_mode history_size tty marked", then after a tab each
// its window-style, its window-active-style, its two border styles, its index and its label (which
// may hold tabs).
std::vector<std::string> window_query();
bool parse_window_answer(const std::string& answer, WindowLayout* layout);

// The look the client gives a cell of the pane: its default colours are the pane's window-style
// ones (window-active-style's, where it names them, in the active pane).
CellLook pane_cell_look(const PaneBox& pane, CellLook look);

// The same call with the current pane's capture after a marker line (one that does not start
// with "-", which tmux would read as options). In a window of one pane, the usual case, that
// capture is the whole view, and the second call is saved (about 5 ms of the pop-up). The answer
// splits at the marker into the window's part and the capture; false when it has none.
constexpr const char* kCaptureFollows = "[tallix: the current pane follows]";
std::vector<std::string> window_and_pane_query();
bool split_window_answer(const std::string& answer, std::string* window, std::string* capture);
// True when the current pane's capture is all of the window's view: one pane, not scrolled back.
bool current_pane_is_the_view(const WindowLayout& layout);

// The page under a popup whose top left is the client's cell (x, y), or where the plugin puts it
// when x or y is negative (over the active pane, moved inside the client): the client's window read
// (the layout with the current pane, then every pane's cells unless that pane is all), the cursor
// where the active pane's is when it lies under the popup. False where the active pane is the
// program's own terminal (a job of the server in that pane, not a popup), or tmux could not be
// asked.
bool read_client_view(int x, int y, bool mono, const char* own_tty, SeedScreen* seed);

// The status lines where they lie under the page whose top left is the client's cell (x, y):
// the tmux call that asks for status-style and each line's status-format as tmux expands it,
// and the page's cells of those lines drawn from its answer (a line each).
std::vector<std::string> status_query(const WindowLayout& layout);
bool status_under_page(const WindowLayout& layout, int y);
void draw_status_lines(const WindowLayout& layout, const std::string& answer, int x, int y,
                       ScreenCopy* page);

// TALLIX_POPUP's value, "x,y": the client's cell at the popup's top left, as the plugin placed it.
bool parse_popup_place(const char* text, int* x, int* y);
void popup_place(const WindowLayout& layout, int* x, int* y);

}  // namespace tty
