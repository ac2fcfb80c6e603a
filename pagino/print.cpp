// Pagination: margins, line range, form feeds, the pause at page breaks.
#include "pagino/print.h"

#include <cstdarg>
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

void print_message(const char* format, ...) {
  if (counter_shown) std::fputc('\n', stderr);
  counter_shown = 0;
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
}

int emit_char(char c, dos_file* out) {
  if (pause_on && c == '\f') {
    // The finished page is out before the question; a page that could not go out ends the
    // print, and there is nothing left to ask about.
    if (dos_fflush(out) != 0) return 1;
    std::fputs("Q)uit C)ontinue: ", stderr);
    int key = dos_getch();  // no key at all (end of input) means continue
    if (key == 'Q' || key == 'q') return 1;
    std::fputs("                 \r", stderr);
  }
  if (!no_format) dos_fputc(static_cast<unsigned char>(c), out);
  last_char = c;
  return 0;
}

// Prints the lines of an opened file. The output is checked after every line: once a write or a
// flush has failed, every further byte would be lost too, so nothing more is read.
void print_lines(dos_file* in, dos_file* out, long body, bool* read_any) {
  char line[LINE_SIZE];
  long long line_no = 0;
  long page_line = 0;
  bool quit = false;
  for (int length; !quit && !dos_ferror(out) && (length = dos_fgets(line, LINE_SIZE, in)) > 0;) {
    *read_any = true;
    if (outside_range(line_no)) {
      ++line_no;
      continue;
    }
    if (show_count) {
      std::fprintf(stderr, "\r%5lld", line_no + 1);
      counter_shown = 1;
    }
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
}

int print_file(const char* name, dos_file* out) {
  long body = page_body();
  if (body == 0) return -1;
  dos_file* in = dos_fopen(name, "r");
  if (in == nullptr) return -1;

  bool read_any = false;
  print_lines(in, out, body, &read_any);
  const bool read_failed = dos_ferror(in) != 0;
  if (read_failed) print_message("pagino: error reading %s\n", name);
  // A file that opened but gave nothing at all (/proc/self/mem) gets nothing either: no closing
  // form feed, no pause; last_char stays, so the next file prints as if it had not been named.
  const bool unreadable = read_failed && !read_any;
  if (!unreadable && !dos_ferror(out) && last_char != '\f') emit_char('\f', out);
  dos_fclose(in);
  return read_failed ? 1 : 0;
}
