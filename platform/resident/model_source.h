// The resident's model as a source of the screen for the terminal front end: the page and the
// cells around it as the program drew them, without asking tmux or the console.
#pragma once

#include <memory>

#include "platform/resident/model.h"
#include "platform/term/screen_sources.h"

namespace resident {

// Whether the menu draws in place on the normal screen, over the terminal's own cells: the
// program is on the normal screen, the model does not know some of its cells (rows from before
// the resident started) and knows every cell a tool may cover, so that each can be drawn back.
// Otherwise the menu goes to the alternate screen with the model's screen drawn there, and the
// cells the model does not know show blank meanwhile.
bool menu_in_place(const Model& model);

// The model must outlive the source.
std::unique_ptr<tty::ScreenSource> model_source(const Model& model);

}  // namespace resident
