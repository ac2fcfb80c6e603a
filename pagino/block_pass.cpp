// The block pass over read-ahead text: runs of plain lines straight into the output's buffer,
// and the lines between them laid out one by one.
#include "pagino/block_pass.h"

#include <cstdint>
#include <cstring>

#include "platform/dos/dos_line_feeds.h"

namespace {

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

// The line that starts at p: its length with its line feed, LINE_LIMIT for a longer one, or 0
// when it runs past the stretch.
size_t line_length(line_feeds& feeds, const char* p) {
  const char* lf = next_line_feed(feeds, p);
  if (lf != nullptr && static_cast<size_t>(lf - p) < LINE_LIMIT)
    return static_cast<size_t>(lf - p) + 1;
  return static_cast<size_t>(feeds.end - p) < LINE_LIMIT ? 0 : LINE_LIMIT;
}

// The lines of a stretch that are taken but not yet written: a run from `run` on.
struct pending_run {
  const char* run;  // the first byte not yet written of the lines taken
  bool failed;      // a write failed: every further byte would be lost too
  dos_file* out;
};

void write_run(pending_run* r, const char* upto) {
  if (upto > r->run) {
    dos_fwrite(r->run, static_cast<size_t>(upto - r->run), r->out);
    r->failed = dos_ferror(r->out) != 0;  // also a failure of a margin or a form feed before it
  }
  r->run = upto;
}

// As many plain lines as are due, in one pass straight into the output's buffer; the lines
// passed, their place on the page taken.
size_t pass_plain_lines(pending_run* r, const char** p, const char* end, page_place* at) {
  const long long due = plain_lines_due(*at);
  if (due <= 0) return 0;
  write_run(r, *p);
  size_t passed = 0;
  *p += dos_put_lines(r->out, *p, static_cast<size_t>(end - *p), static_cast<size_t>(due),
                      LINE_LIMIT, &passed);
  r->run = *p;
  r->failed = dos_ferror(r->out) != 0;
  if (passed > 0) {
    count_printed(*at, static_cast<long long>(passed));
    advance_lines(at, static_cast<long long>(passed));
  }
  return passed;
}

}  // namespace

size_t print_stretch(const char* text, size_t size, page_place* at, dos_file* out, bool* quit) {
  const char* p = text;
  const char* const end = text + size;
  pending_run r = {p, false, out};
  line_feeds feeds = scan_line_feeds(text, end);
  while (p < end && !*quit && !r.failed) {
    if (pass_plain_lines(&r, &p, end, at) > 0) {
      feeds = scan_line_feeds(p, end);
      continue;
    }
    const size_t length = line_length(feeds, p);
    if (length == 0) break;  // the line runs past the stretch
    bool text_due = false;
    *quit = place_line(
        p, at, out, [&] { write_run(&r, p); }, &text_due);
    if (!text_due) {
      write_run(&r, p);
      r.run = p + length;
    } else if (at->page_line == 0) {
      write_run(&r, p + length);
      *quit = end_page_if_full(*at, out);
    }
    p += length;
  }
  write_run(&r, p);
  return static_cast<size_t>(p - text);
}
