// GNU screen's window as the screen tallix pops up over. Screen writes the window's text out on
// request (`screen -X hardcopy FILE`: the screen alone, no scrollback, no looks) and answers the
// cursor report for the window. Its alternate screen, off by default (altscreen off), cannot be
// asked about but can be seen: entered, the window goes blank. Where it is off it is turned on
// for the tool and off again when the tool leaves (on a signal too), so that screen keeps the
// window's cells, looks and all; where it cannot be had the tool draws in place over the window
// and leaving draws back the cells it covered, as the text that was read.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/term/screen_sources.h"

namespace tty {

// Inside a GNU screen session: STY names it.
bool inside_gnu_screen();

// The arguments of a screen call to the session of STY, the window of WINDOW where it is set.
std::vector<std::string> screen_command(const char* session, const char* window,
                                        const std::vector<std::string>& command);
// The one that writes the window's text to path.
std::vector<std::string> hardcopy_command(const char* session, const char* window,
                                          const std::string& path);

// A hardcopy with nothing but blanks on it: the window shows no text.
bool hardcopy_blank(const std::string& text);

// The hardcopy as a capture of width x height: its rows, cut or filled to that many (a hardcopy
// has no looks, so none is given).
std::string capture_of_hardcopy(const std::string& text, int height);

std::unique_ptr<ScreenSource> gnu_screen_source();

}  // namespace tty
