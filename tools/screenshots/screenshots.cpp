// Draws the README's screenshots: tallix on the headless PC over an editor's screen, each picture
// the 80x25 text page as raw character/attribute pairs (4000 bytes, what ansilove reads as .bin).
//   tallix_screenshots <folder>   writes calculator_dec.bin, calculator_hex.bin, chart_names.bin
// The same program and keys always draw the same bytes, so a test can tell when the pictures no
// longer show what tallix draws.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/pc/pc.h"
#include "platform/headless/headless.h"
#include "platform/pc/keyboard_layout.h"
#include "tallix/tallix.h"

namespace {

constexpr uint8_t kStatusBar = 0x70;   // black on light grey: the editor's top line
constexpr uint8_t kLineNumber = 0x1E;  // yellow on blue
constexpr uint8_t kText = 0x17;        // light grey on blue
constexpr uint8_t kHelpLine = 0x30;    // black on cyan

const char* const kSource[] = {
    "/* paginate.c -- split a listing into pages */",
    "#include <stdio.h>",
    "#include <stdlib.h>",
    "",
    "#define PAGE_LINES  66",
    "#define MARGIN       3",
    "",
    "static int page_body(int length, int margin)",
    "{",
    "    return length - 2 * margin;",
    "}",
    "",
    "int main(int argc, char *argv[])",
    "{",
    "    char line[256];",
    "    int body = page_body(PAGE_LINES, MARGIN);",
    "    int n = 0;",
    "",
    "    while (fgets(line, sizeof line, stdin)) {",
    "        fputs(line, stdout);",
    "        if (++n % body == 0) putchar('\\f');",
    "    }",
    "    return 0;",
};

// The editor's screen that tallix pops up over: its colours are the ones tallix takes.
void draw_editor(pc::Headless& pc) {
  pc.fill_page(' ', kText);
  pc.write_text(0, 0, std::string(80, ' '), kStatusBar);
  pc.write_text(0, 0, " brisk  PAGINATE.C            Line 16  Col 5   Insert", kStatusBar);
  int row = 1;
  for (const char* line : kSource) {
    char number[4];
    std::snprintf(number, sizeof number, "%2d", row);
    pc.write_text(0, row, number, kLineNumber);
    pc.write_text(3, row, line, kText);
    ++row;
  }
  pc.write_text(0, 24, std::string(80, ' '), kHelpLine);
  pc.write_text(0, 24, " F1 Help  F2 Save  F3 Open  F10 Menu  Alt-X Exit", kHelpLine);
  pc::pokew(pc::kBiosSegment, pc::kBdaCursorPos, pc::make_word(16, 7));
}

// The page each time the program waits for a key: picture i shows the screen after i keys.
class Camera : public pc::Headless {
 public:
  pc::KeyEvent wait_key() override {
    pictures.push_back(page_bytes());
    return Headless::wait_key();
  }
  std::vector<std::string> pictures;
};

bool save(const std::string& folder, const char* name, const std::string& page) {
  const std::string path = folder + "/" + name;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  const bool written = f != nullptr && std::fwrite(page.data(), 1, page.size(), f) == page.size();
  if (f != nullptr && std::fclose(f) != 0) return false;
  if (!written) std::fprintf(stderr, "tallix_screenshots: cannot write %s\n", path.c_str());
  return written;
}

// The calculator after the chain 1234 + 4321 * 3 Enter, then Space: the result in Dec and in Hex.
bool calculator(const std::string& folder) {
  tallix_reset_state();
  Camera pc;
  draw_editor(pc);
  pc::keyboard_interrupt(0x2E63, 0);  // c, typed ahead: no prompt
  const std::string chain = "1234+4321*3";
  pc.type(chain);
  pc.key(pc::kKeyEnter);
  pc.key(pc::kKeySpace);
  tallix_main();
  const size_t after_enter = chain.size() + 1;
  if (pc.pictures.size() < after_enter + 2) return false;
  return save(folder, "calculator_dec.bin", pc.pictures[after_enter]) &&
         save(folder, "calculator_hex.bin", pc.pictures[after_enter + 1]);
}

// The chart's first page with the names of the control codes (F1).
bool chart(const std::string& folder) {
  tallix_reset_state();
  Camera pc;
  draw_editor(pc);
  pc::keyboard_interrupt(0x1E61, 0);  // a, typed ahead
  pc.key(pc::kKeyF1);
  tallix_main();
  return pc.pictures.size() >= 2 && save(folder, "chart_names.bin", pc.pictures[1]);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tallix_screenshots <folder>\n");
    return 2;
  }
  return calculator(argv[1]) && chart(argv[1]) ? 0 : 1;
}
