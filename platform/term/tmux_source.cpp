// Reading a tmux pane.
#include "platform/term/tmux_source.h"

#include <cstdio>
#include <string_view>

#include "platform/term/run_program.h"

namespace tty {

namespace {

// tmux answers in milliseconds; a server that hangs must not hang tallix's start.
constexpr int kCommandTimeoutMs = 2000;

// The order is fixed by the readers: parse_pane_answer hands the first two words to
// parse_active_pane and the rest, in this order, to parse_pane_info. The fields that can be empty
// stand last, so a missing one shifts no other.
constexpr char kPaneFormat[] =
    "#{pane_id} #{pane_tty} #{pane_width} #{pane_height} #{cursor_x} #{cursor_y} "
    "#{scroll_position} #{copy_cursor_x} #{copy_cursor_y}";

// The answer's words, split at blanks and line ends (no stream: a stream would bring the C++
// locales into the program, a megabyte of them).
std::vector<std::string_view> words_of(std::string_view text) {
  constexpr std::string_view blanks = " \t\r\n";
  std::vector<std::string_view> words;
  for (size_t start = text.find_first_not_of(blanks); start != std::string_view::npos;) {
    const size_t end = text.find_first_of(blanks, start);
    // The views point into the caller's text, which must outlive them. For a last word with no
    // blank after it the length is npos, which takes the rest, and the next search from npos ends
    // the loop.
    words.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    start = text.find_first_not_of(blanks, end);
  }
  return words;
}

std::vector<std::string> with_target(std::vector<std::string> args, const char* target) {
  if (target) {
    args.push_back("-t");
    args.push_back(target);
  }
  return args;
}

}  // namespace

const char kActivePaneFormat[] = "#{pane_id} #{pane_tty}";

bool parse_active_pane(const std::string& answer, ActivePane* pane) {
  const std::vector<std::string_view> words = words_of(answer);
  if (words.size() != 2) return false;
  const ActivePane found{std::string(words[0]), std::string(words[1])};
  // "%3" passes; "%" alone or "%3x" does not. The id is later used as a tmux target.
  if (found.id.size() < 2 || found.id[0] != '%') return false;
  if (found.id.find_first_not_of("0123456789", 1) != std::string::npos) return false;
  if (found.tty.rfind("/dev/", 0) != 0) return false;
  *pane = found;
  return true;
}

bool parse_pane_info(const std::string& text, PaneInfo* info) {
  PaneInfo parsed;
  // The count of numbers read tells the cases apart: "80 24 5 3" gives 4 and leaves scroll at 0,
  // "80 24 5 3 10 7 2" gives 7. Empty text gives a negative count and fails below.
  const int found = std::sscanf(text.c_str(), "%d %d %d %d %d %d %d", &parsed.width, &parsed.height,
                                &parsed.cursor_x, &parsed.cursor_y, &parsed.scroll,
                                &parsed.view_cursor_x, &parsed.view_cursor_y);
  if (found < 4) return false;
  if (parsed.width <= 0 || parsed.height <= 0 || parsed.cursor_x < 0 || parsed.cursor_y < 0 ||
      parsed.scroll < 0) {
    return false;
  }
  // The copy cursor counts only as a pair: if either half is missing or negative both become -1,
  // which read_tmux_pane takes as none.
  if (found < 7 || parsed.view_cursor_x < 0 || parsed.view_cursor_y < 0) {
    parsed.view_cursor_x = parsed.view_cursor_y = -1;
  }
  *info = parsed;
  return true;
}

std::vector<std::string> pane_query(const char* target) {
  // -u: the client passes the cells' UTF-8 through whatever the locale says.
  std::vector<std::string> args = with_target({"-u", "display-message", "-p"}, target);
  args.push_back(kPaneFormat);
  // A lone ";" argument separates two commands for tmux itself. Both answers then arrive in one
  // output, the description line before the cells, as parse_pane_answer expects.
  args.push_back(";");
  for (std::string& arg : with_target({"capture-pane", "-p", "-e", "-N"}, target)) {
    args.push_back(arg);
  }
  return args;
}

// Splits at the first line end only, so the capture keeps its own line ends and blanks. The three
// results are written only when both parts of the first line parse; otherwise they stay as they
// were.
bool parse_pane_answer(const std::string& answer, ActivePane* pane, PaneInfo* info,
                       std::string* capture) {
  const size_t end = answer.find('\n');
  if (end == std::string::npos) return false;
  const std::vector<std::string_view> words = words_of(std::string_view(answer).substr(0, end));
  // Id, terminal, width, height and the two cursor numbers are the least a usable line holds.
  if (words.size() < 6) return false;
  std::string numbers;
  for (size_t i = 2; i < words.size(); ++i) numbers += std::string(words[i]) + " ";
  ActivePane found;
  if (!parse_active_pane(std::string(words[0]) + " " + std::string(words[1]), &found) ||
      !parse_pane_info(numbers, info)) {
    return false;
  }
  *pane = found;
  *capture = answer.substr(end + 1);
  return true;
}

bool run_tmux(const std::vector<std::string>& args, std::string* output) {
  std::vector<std::string> command{"tmux"};
  command.insert(command.end(), args.begin(), args.end());
  return run_program(command, kCommandTimeoutMs, output);
}

bool read_tmux_pane(const char* target, bool mono, SeedScreen* seed, ActivePane* pane,
                    std::string* why) {
  std::string answer, capture;
  PaneInfo info;
  ActivePane found;
  if (!run_tmux(pane_query(target), &answer) ||
      !parse_pane_answer(answer, &found, &info, &capture)) {
    if (why) *why = "tmux did not tell the pane's size and contents";
    return false;
  }
  int cursor_x = info.cursor_x, cursor_y = info.cursor_y;
  // The first capture holds the pane's live rows, so a scrolled view needs a second call.
  if (info.scroll > 0) {
    // Copy mode: the view the user looks at, rows -scroll on, and the copy cursor in it.
    capture.clear();
    const std::string first = std::to_string(-info.scroll);
    // Row 0 is the first live row and negative rows lie in the history. For height 24 scrolled
    // back by 10 the range is -10 to 13, again 24 rows.
    const std::string last = std::to_string(info.height - 1 - info.scroll);
    // Asks by the id just found, not by the target: with a null target the active pane could have
    // changed between the two calls.
    if (!run_tmux(with_target({"-u", "capture-pane", "-p", "-e", "-N", "-S", first, "-E", last},
                              found.id.c_str()),
                  &capture)) {
      if (why) *why = "tmux did not give the pane's view";
      return false;
    }
    if (info.view_cursor_x >= 0) {
      cursor_x = info.view_cursor_x;
      cursor_y = info.view_cursor_y;
    }
  }
  // Keeps the row inside the captured rows; parse_pane_info has already made sure that the height
  // is at least 1.
  if (cursor_y >= info.height) cursor_y = info.height - 1;
  seed_from_capture(capture, info.width, info.height, cursor_x, cursor_y, mono, seed);
  if (pane) *pane = found;
  return true;
}

}  // namespace tty
