// The resident's model as a source of the screen for the terminal front end: the page and the
// cells around it as the program drew them, without asking tmux or the console.
#pragma once

#include <memory>

#include "platform/resident/model.h"
#include "platform/term/screen_sources.h"

namespace resident {

// The model must outlive the source.
std::unique_ptr<tty::ScreenSource> model_source(const Model& model);

}  // namespace resident
