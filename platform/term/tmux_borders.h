// The lines tmux 3.3a draws between a window's panes, as its client shows them: the line set of
// pane-border-lines, which pane a border cell belongs to (for its colour and its number), the
// label line of pane-border-status with pane-border-format's text in its #[...] styles, and the
// status line drawn from status-format the same way.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/term/capture_reader.h"
#include "platform/term/screen_copy.h"

namespace tty {

enum class BorderLines { single, doubled, heavy, simple, number };
enum class BorderStatus { off, top, bottom };
// pane-border-indicators: how the active pane is shown, by the colour of half the line between
// two panes alone, by arrows on its border pointing at it, both, or neither.
enum class BorderIndicators { colour, off, both, arrows };
// The options' values; anything else is tmux's default.
BorderLines border_lines_of(const std::string& option);
BorderStatus border_status_of(const std::string& option);
BorderIndicators border_indicators_of(const std::string& option);

// Where a pane lies in the window, as the border rules need it.
struct PaneFrame {
  int left = 0, top = 0, width = 0, height = 0;
};

// Which side of the pane's border the cell outside every pane lies on, as tmux counts it: the line
// around it, only its top (labels on top) or bottom (labels at the bottom) line across, and with
// two panes alone, no labels and the colour indicator, only the half of the line between them
// beside the pane.
enum class BorderSide { none, left, right, top, bottom };
struct BorderRules {
  BorderStatus status = BorderStatus::off;
  BorderIndicators indicators = BorderIndicators::colour;
};
BorderSide pane_border_side(const std::vector<PaneFrame>& panes, size_t pane,
                            const BorderRules& rules, int x, int y);

// The arrow tmux puts on the active pane's border, pointing at it, where the cell (its
// neighbours joined as for border_glyph) is the one after the pane's left column on a line
// across (or a join of it on that side), or the one after its top row on a line down; else 0.
char32_t border_arrow(bool up, bool down, bool left, bool right, BorderSide side,
                      bool after_left_column, bool after_top_row);

// The character of a border cell that joins the border neighbours named, in the line set; in the
// number set, the digit of the pane's index.
char32_t border_glyph(BorderLines lines, bool up, bool down, bool left, bool right, int index);

// A tmux style ("fg=green,bg=colour236,bold,noreverse") applied to a look; "default" and
// fg=default or bg=default go back to the base.
void apply_style(const std::string& style, const CellLook& base, CellLook* look);

// The label line as tmux draws pane-border-format's expanded text over `columns` cells: in the
// base look, changed by each #[style] in it (a run of "#" counts as tmux counts it); the text
// after #[align=centre], right or absolute-centre at that place, the line filled with blanks in
// #[fill=colour]'s background (and no other colour); a #[list=on] (a status line's windows) after
// the text of the part it was aligned to, before it on the right, without its markers; the parts
// cut to fit (the centre first, then the right, then the left); #[default] back to the look of the
// last #[push-default] until #[pop-default]. A cell the label leaves is empty (the border shows
// there); a wide character's right half is a cell with empty text.
std::vector<std::optional<ScreenCell>> label_line(const std::string& label, const CellLook& base,
                                                  int columns);

// A status line as tmux draws status-format's expanded text across the client: blanks in
// status-style, the format's parts over them.
std::vector<ScreenCell> status_line(const std::string& format, const CellLook& style, int columns);

}  // namespace tty
