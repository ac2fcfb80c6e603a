// Whole lines of text into a DOS text stream in one pass: found, counted and copied with their
// CR LF a 64-byte block at a time, with AVX2 where the processor has it (chosen when first
// used) and SSE2 or byte by byte elsewhere.
#include <unistd.h>

#include <cstdint>
#include <cstring>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "platform/dos/dos_line_feeds.h"
#include "platform/dos/dos_stream.h"

namespace {

// A block's 64 bytes and their CRs, and the 64 that a last copy may write beyond them.
constexpr size_t kLinesRoom = 192;

// Writes the buffer's whole lines and keeps the start of the line that is not yet whole.
bool flush_whole_lines(dos_file* f, size_t whole, size_t at) {
  if (whole > 0 && !dos_write_fd(f->fd, f->out, whole)) {
    f->write_failed = true;
    return false;
  }
  memmove(f->out, f->out + whole, at - whole);
  return true;
}

namespace plain_lines {
#define DOS_LINES_AVX2 0
#include "platform/dos/dos_text_lines_kernel.h"
#undef DOS_LINES_AVX2
}  // namespace plain_lines

#if defined(__x86_64__)
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
namespace avx2_lines {
#define DOS_LINES_AVX2 1
#include "platform/dos/dos_text_lines_kernel.h"
#undef DOS_LINES_AVX2
}  // namespace avx2_lines
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif

using lines_kernel = size_t (*)(dos_file*, const unsigned char*, size_t, size_t, size_t, size_t*);

bool processor_has_avx2() {
#if defined(__x86_64__)
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}

lines_kernel chosen_kernel(bool avx2) {
#if defined(__x86_64__)
  if (avx2) return avx2_lines::put_lines;
#endif
  return plain_lines::put_lines;
}

lines_kernel kernel = chosen_kernel(processor_has_avx2());

}  // namespace

bool dos_lines_use_avx2(bool wanted) {
  const bool avx2 = wanted && processor_has_avx2();
  kernel = chosen_kernel(avx2);
  return avx2;
}

size_t dos_put_lines(dos_file* f, const char* text, size_t n, size_t most, size_t limit,
                     size_t* lines) {
  *lines = 0;
  if (f == nullptr || text == nullptr || !f->text || !f->writable || f->write_failed) return 0;
  if (f->last_op == dos_last_op::reading) dos_drop_input(f);
  f->last_op = dos_last_op::writing;
  const size_t taken =
      kernel(f, reinterpret_cast<const unsigned char*>(text), n, most, limit, lines);
  if (f->flush_each_write && !dos_flush_output(f)) f->write_failed = true;
  return taken;
}
