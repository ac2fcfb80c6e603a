// The page rules: where a line stands on its page, the margins before it, the form feed that ends
// a full page and the pause at a page break.
#pragma once

#include "pagino/pagino.h"
#include "platform/dos/dos_file.h"

struct page_place {
  long long line_no;
  long page_line;
  long body_lines;  // the page body's magnitude: a negative body breaks as its magnitude does
};

// Hands one character to the output; 1 when the user chose to quit at the pause prompt.
int emit_char(char c, dos_file* out);

// The lines of a page body; 0 is refused by the program entry before any output.
long page_body();

// Line numbers are counted wide, so a file of any length prints whole; the range switches
// still compare as signed numbers, with -1 as the end for "the whole file".
inline bool outside_range(long long line_no) {
  return line_no < start_line || (end_line != -1 && line_no > end_line);
}

// A margin goes before the line at this place: the top margin before a page's first line, the
// left margin before every line.
inline bool margin_due(const page_place& at) {
  return (at.page_line == 0 && margin_lines > 1) || left_margin > 0;
}

// The margins before the line at this place.
void put_margins(const page_place& at, dos_file* out);

// The counter's numbers of count lines from this place on.
void count_printed(const page_place& at, long long count);
// Past count printed lines: a page that they fill starts anew.
void advance_lines(page_place* at, long long count);

// How many lines from here on may go out as they are, with nothing between them: none of them
// needs a margin, ends a page or leaves the range, and the counter's next look at the clock
// falls after them (its first number is written at its own line).
long long plain_lines_due(const page_place& at);

// After a line's text: the form feed that ends a full page. True when the user chose to quit.
bool end_page_if_full(const page_place& at, dos_file* out);

// One line as read: the margins before it, its place on the page. The line's text is not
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
  count_printed(*at, 1);
  if (line[0] == '\f') {  // a new page; the rest of the line is dropped and not numbered
    before_margin();
    at->page_line = 0;
    return emit_char('\f', out) != 0;
  }
  if (margin_due(*at)) {
    before_margin();
    put_margins(*at, out);
  }
  *text_due = true;
  advance_lines(at, 1);
  return false;
}
