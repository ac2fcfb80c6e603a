// Writing streams: every line feed goes out as CR LF in text mode; formatted output of any length.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "platform/dos/dos_line_feeds.h"
#include "platform/dos/dos_stream.h"

namespace {

// Reading stopped somewhere in the buffer: the write belongs there, not after the read-ahead.
bool begin_writing(dos_file* f) {
  if (!f->writable) {
    errno = EBADF;
    f->write_failed = true;
    return false;
  }
  if (f->last_op == dos_last_op::reading) dos_drop_input(f);
  f->last_op = dos_last_op::writing;
  return true;
}

bool put_bytes(dos_file* f, const unsigned char* p, size_t n) {
  if (n >= sizeof f->out) {  // a big block goes straight out instead of through the buffer
    if (!dos_flush_output(f)) return false;
    if (dos_write_fd(f->fd, p, n)) return true;
    f->write_failed = true;
    return false;
  }
  while (n > 0) {
    if (f->out_len == sizeof f->out && !dos_flush_output(f)) return false;
    size_t take = std::min(n, sizeof f->out - f->out_len);
    memcpy(f->out + f->out_len, p, take);
    f->out_len += take;
    p += take;
    n -= take;
  }
  return true;
}

#ifdef __SSE2__
inline void copy_64(unsigned char* to, const unsigned char* from) {
  for (int i = 0; i < 4; ++i) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 16 * i),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16 * i)));
  }
}

// The lines of whole 64-byte blocks: their line feeds come as a mask, and a line shorter than 64
// goes into the buffer in one fixed copy of 64 bytes (its CR LF written over what follows it), so
// a line costs no branch on its length. Returns where the text not yet put starts: a line that
// runs past the last whole block, or one that is long, or one that meets a full buffer, is
// left to the byte-exact way.
const unsigned char* put_short_lines(dos_file* f, const unsigned char* p,
                                     const unsigned char* end) {
  const unsigned char* line = p;
  size_t used = f->out_len;
  for (const unsigned char* block = p; end - block >= 64; block += 64) {
    for (uint64_t mask = dos_line_feed_mask(block); mask != 0; mask &= mask - 1) {
      const unsigned char* lf = block + __builtin_ctzll(mask);
      const size_t length = static_cast<size_t>(lf - line);
      if (length >= 64 || end - line < 64 || sizeof f->out - used < 66) {
        f->out_len = used;
        return line;
      }
      copy_64(f->out + used, line);
      f->out[used + length] = '\r';
      f->out[used + length + 1] = '\n';
      used += length + 2;
      line = lf + 1;
    }
  }
  f->out_len = used;
  return line;
}
#endif

bool put_text(dos_file* f, const unsigned char* p, size_t n) {
  static const unsigned char crlf[2] = {'\r', '\n'};
  const unsigned char* const end = p + n;
  while (p < end) {
#ifdef __SSE2__
    p = put_short_lines(f, p, end);
    if (p == end) break;
#endif
    const size_t left = static_cast<size_t>(end - p);
    const void* lf = memchr(p, '\n', left);
    size_t run =
        lf != nullptr ? static_cast<size_t>(static_cast<const unsigned char*>(lf) - p) : left;
    if (!put_bytes(f, p, run)) return false;
    if (lf == nullptr) break;
    if (!put_bytes(f, crlf, 2)) return false;
    p += run + 1;
  }
  return true;
}

}  // namespace

bool dos_flush_output(dos_file* f) {
  if (f->out_len == 0) return true;
  bool ok = dos_write_fd(f->fd, f->out, f->out_len);
  f->out_len = 0;  // what could not be written is lost; the failure is kept for dos_fclose
  if (!ok) f->write_failed = true;
  return ok;
}

long dos_fwrite(const void* data, size_t n, dos_file* f) {
  if (f == nullptr || (data == nullptr && n > 0)) {
    errno = EINVAL;
    return -1;
  }
  if (!begin_writing(f)) return -1;
  const unsigned char* p = static_cast<const unsigned char*>(data);
  bool ok = f->text ? put_text(f, p, n) : put_bytes(f, p, n);
  if (ok && f->flush_each_write) ok = dos_flush_output(f);
  return ok ? static_cast<long>(n) : -1;
}

int dos_fputc(int c, dos_file* f) {
  unsigned char byte = static_cast<unsigned char>(c);
  return dos_fwrite(&byte, 1, f) == 1 ? byte : -1;
}

int dos_vfprintf(dos_file* f, const char* format, va_list args) {
  if (format == nullptr) {
    errno = EINVAL;
    return -1;
  }
  char small[512];
  va_list again;
  va_copy(again, args);
  int len = vsnprintf(small, sizeof small, format, args);
  char* big = nullptr;
  if (len >= 0 && static_cast<size_t>(len) >= sizeof small) {
    big = static_cast<char*>(malloc(static_cast<size_t>(len) + 1));
    if (big != nullptr) {
      vsnprintf(big, static_cast<size_t>(len) + 1, format, again);
    } else {
      errno = ENOMEM;
      len = -1;
    }
  }
  va_end(again);
  long put = len >= 0 ? dos_fwrite(big != nullptr ? big : small, static_cast<size_t>(len), f) : -1;
  free(big);
  return put < 0 ? -1 : len;
}

int dos_fprintf(dos_file* f, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int len = dos_vfprintf(f, format, args);
  va_end(args);
  return len;
}

int dos_fflush(dos_file* f) {
  if (f == nullptr) {
    errno = EINVAL;
    return -1;
  }
  return dos_flush_output(f) ? 0 : -1;
}
