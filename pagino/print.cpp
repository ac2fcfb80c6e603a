// Pagination: margins, line range, form feeds, the pause at page breaks.
#include "pagino/print.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/dos/dos_console.h"
#include "platform/dos/dos_line_feeds.h"
#include "platform/dos/dos_message.h"

namespace {

// 255 characters and the terminator: a longer line is read as several.
constexpr int LINE_SIZE = 256;
constexpr size_t LINE_LIMIT = LINE_SIZE - 1;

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

// The line feeds of a stretch of text, found 64 bytes at a time as a mask of their places: a line
// then costs a few instructions on the mask, and no branch that depends on its length.
struct line_feeds {
  const char* block;  // the 64 bytes that the mask covers
  uint64_t mask;      // their line feeds not yet passed
  const char* end;
};

line_feeds scan_line_feeds(const char* text, const char* end) {
  return {text, end - text >= 64 ? dos_line_feed_mask(text) : 0, end};
}

// The first line feed at or after from, or nullptr when the stretch has none. The last bytes that
// make no whole block are looked at one by one.
const char* next_line_feed(line_feeds& s, const char* from) {
  for (;;) {
    for (; s.mask != 0; s.mask &= s.mask - 1) {
      const char* lf = s.block + __builtin_ctzll(s.mask);
      if (lf >= from) return lf;
    }
    if (s.end - s.block < 128) break;
    s.block += 64;
    s.mask = dos_line_feed_mask(s.block);
  }
  const char* tail = s.end - s.block >= 64 ? s.block + 64 : s.block;
  if (tail < from) tail = from;
  const void* lf = memchr(tail, '\n', static_cast<size_t>(s.end - tail));
  return static_cast<const char*>(lf);
}

// Line numbers are counted wide, so a file of any length prints whole; the range switches
// still compare as signed numbers, with -1 as the end for "the whole file".
bool outside_range(long long line_no) {
  return line_no < start_line || (end_line != -1 && line_no > end_line);
}

struct page_place {
  long long line_no;
  long page_line;
  long body_lines;  // the page body's magnitude: a negative body breaks as its magnitude does
};

// One line as read: the margins before it, the page break after it. The line's text is not
// written here: it is left to the caller, which writes a run of such lines at once, and is
// told by before_margin to write out what it holds before anything comes between lines. True
// when the user chose to quit.
template <typename Before>
bool place_line(const char* line, page_place* at, dos_file* out, Before before_margin,
                bool* text_due) {
  *text_due = false;
  if (outside_range(at->line_no)) {
    ++at->line_no;
    return false;
  }
  if (show_count) count_line(at->line_no + 1);
  if (line[0] == '\f') {  // a new page; the rest of the line is dropped and not numbered
    before_margin();
    at->page_line = 0;
    return emit_char('\f', out) != 0;
  }
  if ((at->page_line == 0 && margin_lines > 1) || left_margin > 0) {
    before_margin();
    if (at->page_line == 0) emit_repeated('\n', margin_lines - 1L, out);
    emit_repeated(' ', left_margin, out);
  }
  *text_due = true;
  ++at->line_no;
  // The remainder of (page_line + 1) by the body, page_line being below the magnitude: no
  // division per line.
  if (++at->page_line >= at->body_lines) at->page_line = 0;
  return false;
}

// How many lines from here on may go out as they are, with nothing between them: none of them
// needs a margin, ends a page or leaves the range, and the counter's next look at the clock
// falls after them (its first number is written at its own line).
long long plain_lines_due(const page_place& at) {
  if (left_margin > 0 || (at.page_line == 0 && margin_lines > 1) || outside_range(at.line_no)) {
    return 0;
  }
  long long due = at.body_lines - at.page_line - 1;  // the page's last line ends it
  if (end_line != -1) due = std::min(due, end_line - at.line_no + 1);
  if (show_count) {
    const long long before_look = lines_before_the_clock();
    if (before_look == 0) return 0;
    due = std::min(due, before_look);
  }
  return due;
}

// Counts the lines that pass_plain_lines passed as place_line would have, one by one.
void place_plain_lines(long long count, page_place* at) {
  at->line_no += count;
  at->page_line += static_cast<long>(count);
  if (show_count) {
    count_lines(at->line_no - count + 1, count);
  }
}

// After a line's text: the form feed that ends a full page.
bool end_page_if_full(const page_place& at, dos_file* out) {
  return at.page_line == 0 && emit_char('\f', out) != 0;
}

// The whole lines of a stretch of read-ahead text, written in runs: a run of lines goes out in
// one write unless a margin, a form feed or a line outside the range comes between. The bytes
// taken; a line that runs past the stretch is left for the line reader.
size_t print_stretch(const char* text, size_t size, page_place* at, dos_file* out, bool* quit) {
  const char* p = text;
  const char* const end = text + size;
  const char* run = p;  // the first byte not yet written of the lines taken
  bool failed = false;  // a write failed: every further byte would be lost too
  auto write_run = [&](const char* upto) {
    if (upto > run) {
      dos_fwrite(run, static_cast<size_t>(upto - run), out);
      failed = dos_ferror(out) != 0;  // also a failure of a margin or a form feed before it
    }
    run = upto;
  };
  line_feeds feeds = scan_line_feeds(text, end);
  while (p < end && !*quit && !failed) {
    const long long due = plain_lines_due(*at);
    if (due > 0) {  // the lines go out in one pass, straight into the output's buffer
      write_run(p);
      size_t passed = 0;
      p += dos_put_lines(out, p, static_cast<size_t>(end - p), static_cast<size_t>(due), LINE_LIMIT,
                         &passed);
      run = p;
      failed = dos_ferror(out) != 0;
      if (passed > 0) {
        place_plain_lines(static_cast<long long>(passed), at);
        feeds = scan_line_feeds(p, end);
        continue;
      }
    }
    const char* lf = next_line_feed(feeds, p);
    size_t length = LINE_LIMIT;  // a longer line is read as several
    if (lf != nullptr && static_cast<size_t>(lf - p) < LINE_LIMIT) {
      length = static_cast<size_t>(lf - p) + 1;
    } else if (static_cast<size_t>(end - p) < LINE_LIMIT) {
      break;  // the line runs past the stretch
    }
    bool text_due = false;
    *quit = place_line(
        p, at, out, [&] { write_run(p); }, &text_due);
    if (!text_due) {
      write_run(p);
      run = p + length;
    } else if (at->page_line == 0) {
      write_run(p + length);
      *quit = end_page_if_full(*at, out);
    }
    p += length;
  }
  write_run(p);
  return static_cast<size_t>(p - text);
}

}  // namespace

long page_body() {
  return static_cast<long>(page_length) - 2L * margin_lines;
}

void print_message(const char* format, ...) {
  start_message_line();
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

// Prints the lines of an opened file: the read-ahead text in stretches of whole lines, and a
// line that needs translating or runs past the read-ahead through the line reader, in place.
// The output is checked after every stretch and line: once a write or a flush has failed, every
// further byte would be lost too, so nothing more is read.
void print_lines(dos_file* in, dos_file* out, long body, bool* read_any) {
  page_place at = {0, 0, body < 0 ? -body : body};
  bool quit = false;
  // Lines that go to the line reader before the read-ahead is tried again: in a text of CR LF
  // lines every line ends in a CR, and a try per line would only cost.
  constexpr int LINES_BEFORE_RETRY = 32;
  int reader_lines = 0;
  while (!quit && !dos_ferror(out)) {
    if (reader_lines == 0) {
      const char* text = nullptr;
      const size_t size = dos_text_peek(in, &text);
      const size_t taken = size > 0 ? print_stretch(text, size, &at, out, &quit) : 0;
      if (taken > 0) {
        dos_text_skip(in, taken);
        *read_any = true;
        continue;
      }
      reader_lines = LINES_BEFORE_RETRY;
    }
    --reader_lines;
    const char* line = nullptr;
    const int length = dos_fgets_view(in, LINE_SIZE, &line);
    if (length <= 0) break;
    *read_any = true;
    bool text_due = false;
    quit = place_line(
        line, &at, out, [] {}, &text_due);
    if (!text_due) continue;
    dos_fwrite(line, static_cast<size_t>(length), out);  // whole, NUL bytes included
    quit = end_page_if_full(at, out);
  }
  send_counter_text();
}

int print_file(const char* name, dos_file* out) {
  long body = page_body();
  if (body == 0) return -1;
  dos_file* in = dos_fopen(name, "r");
  if (in == nullptr) return -1;

  bool read_any = false;
  print_lines(in, out, body, &read_any);
  const bool read_failed = dos_ferror(in) != 0;
  if (read_failed) print_message("pagino: error reading %s\n", dos_shown_safely(name).c_str());
  // A file that opened but gave nothing at all (/proc/self/mem) gets nothing either: no closing
  // form feed, no pause; last_char stays, so the next file prints as if it had not been named.
  const bool unreadable = read_failed && !read_any;
  if (!unreadable && !dos_ferror(out) && last_char != '\f') emit_char('\f', out);
  dos_fclose(in);
  return read_failed ? 1 : 0;
}
