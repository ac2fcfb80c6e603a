// A burst of plain output (a cat of a large file) scrolls most of itself off the screen before
// anyone can see it; libvterm would still move the whole screen up for every line. These find
// the part of a burst that cannot change the screen the model ends with, so that the model is
// spared it: text, CR, LF, tab, backspace, bell and SGR sequences only, followed by enough lines
// to scroll every row that part touched away.
#pragma once

#include <cstddef>
#include <string>

namespace resident {

// How far the bytes can be left out: 0, or just after a CR LF such that the rest holds at least
// `lines` line feeds and everything before is plain. *looks gets the SGR sequences of the part
// left out, in order: the pen the rest starts with. The bytes must begin where the terminal's
// parser is between sequences.
size_t plain_scrolled_away(const std::string& bytes, int lines, std::string* looks);

// Whether, after these bytes, the parser stands between sequences (false when it is not known:
// after an unfinished sequence, or inside a string such as a window title).
bool ends_between_sequences(const std::string& bytes, bool before);

}  // namespace resident
