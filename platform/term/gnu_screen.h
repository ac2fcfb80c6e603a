// GNU screen's window as the screen tallix pops up over. Screen writes the window's text out on
// request (`screen -X hardcopy FILE`: the screen alone, no scrollback, no looks) and answers the
// cursor report for the window. By default it keeps no alternate screen (altscreen off), so the
// page is drawn back from what was read when tallix leaves, and no setting of screen's changes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/term/screen_sources.h"

namespace tty {

// Inside a GNU screen session: STY names it.
bool inside_gnu_screen();

// The arguments of the one screen call that writes the window's text to path: the session of
// STY, the window of WINDOW where it is set.
std::vector<std::string> hardcopy_command(const char* session, const char* window,
                                          const std::string& path);

// The hardcopy as a capture of width x height: its rows, cut or filled to that many (a hardcopy
// has no looks, so none is given).
std::string capture_of_hardcopy(const std::string& text, int height);

std::unique_ptr<ScreenSource> gnu_screen_source();

}  // namespace tty
