// The page rules: margins, the line range, form feeds, the pause at page breaks.
#include "pagino/page_rules.h"

#include <algorithm>
#include <cstdio>

#include "pagino/counter.h"
#include "platform/dos/dos_console.h"

namespace {

void emit_repeated(char c, long times, dos_file* out) {
  static const char spaces[] = "                                                                ";
  static const char feeds[] = "\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n";
  if (c != ' ' && c != '\n') {
    for (long i = 0; i < times; ++i) emit_char(c, out);
    return;
  }
  // A space or a line feed never pauses: a row of them goes out in blocks, and last_char ends as
  // it would after emit_char for each.
  const char* block = c == ' ' ? spaces : feeds;
  const long block_size = c == ' ' ? long{sizeof spaces - 1} : long{sizeof feeds - 1};
  if (times <= 0) return;
  for (long left = times; !no_format && left > 0; left -= block_size)
    dos_fwrite(block, static_cast<size_t>(left < block_size ? left : block_size), out);
  last_char = c;
}

}  // namespace

int emit_char(char c, dos_file* out) {
  if (pause_on && c == '\f') {
    // The finished page is out before the question; a page that could not go out ends the
    // print, and there is nothing left to ask about.
    if (dos_fflush(out) != 0) return 1;
    send_counter_text();  // the question stands after the number of the page's last line
    std::fputs("Q)uit C)ontinue: ", stderr);
    int key = dos_getch();  // no key at all (end of input) means continue
    if (key == 'Q' || key == 'q') return 1;
    std::fputs("                 \r", stderr);
  }
  if (!no_format) dos_fputc(static_cast<unsigned char>(c), out);
  last_char = c;
  return 0;
}

long page_body() {
  return static_cast<long>(page_length) - 2L * margin_lines;
}

void put_margins(const page_place& at, dos_file* out) {
  if (at.page_line == 0) emit_repeated('\n', margin_lines - 1L, out);
  emit_repeated(' ', left_margin, out);
}

void count_printed(const page_place& at, long long count) {
  if (show_count) count_lines(at.line_no + 1, count);
}

// The remainder of (page_line + count) by the body, page_line + count being at most the body's
// magnitude: no division per line.
void advance_lines(page_place* at, long long count) {
  at->line_no += count;
  at->page_line += static_cast<long>(count);
  if (at->page_line >= at->body_lines) at->page_line = 0;
}

long long plain_lines_due(const page_place& at) {
  if (margin_due(at) || outside_range(at.line_no)) return 0;
  long long due = at.body_lines - at.page_line - 1;  // the page's last line ends it
  if (end_line != -1) due = std::min(due, end_line - at.line_no + 1);
  if (show_count) {
    const long long before_look = lines_before_the_clock();
    if (before_look == 0) return 0;
    due = std::min(due, before_look);
  }
  return due;
}

bool end_page_if_full(const page_place& at, dos_file* out) {
  return at.page_line == 0 && emit_char('\f', out) != 0;
}
