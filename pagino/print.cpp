// The file driver: an input file's read-ahead text through the block pass, and the lines that it
// leaves through the line reader.
#include "pagino/print.h"

#include "pagino/block_pass.h"
#include "platform/dos/dos_message.h"

namespace {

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

}  // namespace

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
