// libvterm holds a colour of the 16 named as 38;5;N and one named as 30+N (90+N, 40+N, 100+N)
// alike, as the colour N, where the terminal keeps the two apart (and may draw them apart: a bold
// 31 bright, a bold 38;5;1 not). So that each comes back as the program wrote it, the extended
// form of the 16 reaches libvterm as an RGB colour that stands for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace resident {

class SgrForms {
 public:
  // The bytes as libvterm gets them: every SGR with an extended colour of the 16 rewritten. A
  // sequence cut at the end waits for the rest of it.
  void rewrite(const char* bytes, size_t length, std::string* out);

 private:
  void take(char byte, std::string* out);
  std::string held_;  // an unfinished control sequence, from its ESC on
};

// The colour 38;5;N (N below 16) as libvterm holds it, and back: RGB (7, 251, N), a colour no
// program is seen to ask for (one that does gets 38;5;N back).
constexpr uint8_t kIndexedMarkRed = 7, kIndexedMarkGreen = 251;
bool indexed_mark(uint8_t red, uint8_t green, uint8_t blue, int* index);

}  // namespace resident
