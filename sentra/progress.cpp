// The percentage of a file's read, shown before each block, and the pacing of its writes.
#include "sentra/progress.h"

#include <cstdio>
#include <cstring>

#include "platform/dos/dos_console.h"

namespace {

// The percentage is written once a block. The blocks come far faster than a console can show
// them (131072 a GiB), and a write each would cost more than the reading: so the text of the
// blocks that follow one another gathers here. It goes out in one write at the console's pace
// (dos_console_due), when it fills the buffer, and when the file is done. The bytes are the same,
// and the console shows the latest percentage as soon as the eye could tell.
char progress_text[4096];
size_t progress_length = 0;
dos_console_pace progress_pace;  // last_ms: the last write of any kind

void send_progress(uint64_t now) {
  if (progress_length > 0) std::fwrite(progress_text, 1, progress_length, stderr);
  progress_length = 0;
  progress_pace = {true, now};
}

// "\b\b\b\b%" and the percentage in three places, as "%%%3lu" writes it, without a format to read
// for every block.
void percentage_text(unsigned long percent, char (&text)[8]) {
  std::memcpy(text, "\b\b\b\b%   ", 8);
  for (int place = 7; place >= 5; --place) {
    text[place] = static_cast<char>('0' + percent % 10);
    percent /= 10;
    if (percent == 0) break;
  }
}

}  // namespace

uint64_t (*progress_clock)() = dos_console_ms;

void start_progress() {
  progress_length = 0;
  progress_pace = {};
}

unsigned long progress_percent(uint64_t done, uint32_t size) {
  if (done >= size) return done == 0 ? 0 : 100;
  // done < size < 2^32, so done * 100 stays below 2^39.
  return static_cast<unsigned long>(done * 100 / size);
}

void show_progress(uint64_t done, void* size) {
  char text[8];
  percentage_text(progress_percent(done, *static_cast<uint32_t*>(size)), text);
  const uint64_t now = progress_clock();
  if (progress_length + sizeof text > sizeof progress_text) send_progress(now);
  std::memcpy(progress_text + progress_length, text, sizeof text);
  progress_length += sizeof text;
  if (dos_console_due(progress_pace, now)) send_progress(now);
}

void end_progress() {
  send_progress(progress_clock());
  std::fprintf(stderr, "\b\b\b\b%s", "%100");
}
