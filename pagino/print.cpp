// Pagination: margins, line range, form feeds, the pause at page breaks.
#include "pagino/print.h"

#include <cstdio>

#include "platform/dos/dos_console.h"

namespace {

// 255 characters and the terminator: a longer line is read as several.
constexpr int LINE_SIZE = 256;

void emit_repeated(char c, long times, dos_file* out) {
  for (long i = 0; i < times; ++i) emit_char(c, out);
}

// Line numbers are counted wide, so a file of any length prints whole; the range switches
// still compare as signed numbers, with -1 as the end for "the whole file".
bool outside_range(long long line_no) {
  return line_no < start_line || (end_line != -1 && line_no > end_line);
}

}  // namespace

long page_body() {
  return static_cast<long>(page_length) - 2L * margin_lines;
}

int emit_char(char c, dos_file* out) {
  if (pause_on && c == '\f') {
    dos_fflush(out);  // the finished page is out before the question
    std::fputs("Q)uit C)ontinue: ", stderr);
    int key = dos_getch();  // no key at all (end of input) means continue
    if (key == 'Q' || key == 'q') return 1;
    std::fputs("                 \r", stderr);
  }
  if (!no_format) dos_fputc(static_cast<unsigned char>(c), out);
  last_char = c;
  return 0;
}

int print_file(const char* name, dos_file* out) {
  long body = page_body();
  if (body == 0) return -1;
  dos_file* in = dos_fopen(name, "r");
  if (in == nullptr) return -1;

  char line[LINE_SIZE];
  long long line_no = 0;
  long page_line = 0;
  bool quit = false;
  for (int length; !quit && (length = dos_fgets(line, LINE_SIZE, in)) > 0;) {
    if (outside_range(line_no)) {
      ++line_no;
      continue;
    }
    if (show_count) std::fprintf(stderr, "\r%5lld", line_no + 1);
    if (line[0] == '\f') {  // a new page; the rest of the line is dropped and not numbered
      page_line = 0;
      quit = emit_char('\f', out);
      continue;
    }
    if (page_line == 0) emit_repeated('\n', margin_lines - 1L, out);
    emit_repeated(' ', left_margin, out);
    dos_fwrite(line, static_cast<size_t>(length), out);  // whole, NUL bytes included
    page_line = (page_line + 1) % body;
    if (page_line == 0) quit = emit_char('\f', out);
    ++line_no;
  }

  int status = 0;
  if (dos_ferror(in)) {
    std::fprintf(stderr, "pagino: error reading %s\n", name);
    status = 1;
  }
  if (last_char != '\f') emit_char('\f', out);
  dos_fclose(in);
  return status;
}
