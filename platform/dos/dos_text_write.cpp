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

// Each line goes straight into the buffer with its CR LF when it fits, which is nearly always:
// a page of short lines costs one scan and one copy per line.
bool put_text(dos_file* f, const unsigned char* p, size_t n) {
  static const unsigned char crlf[2] = {'\r', '\n'};
#ifdef __SSE2__
  // Sixteen bytes go in at a time, and the line feed among them, if any, is put right after.
  const __m128i lf_bytes = _mm_set1_epi8('\n');
  while (n >= 16 && sizeof f->out - f->out_len >= 18) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(f->out + f->out_len), v);
    const unsigned hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf_bytes)));
    const size_t run = hits != 0 ? static_cast<size_t>(__builtin_ctz(hits)) : 16;
    f->out_len += run;
    if (hits != 0) {
      f->out[f->out_len++] = '\r';
      f->out[f->out_len++] = '\n';
    }
    const size_t taken = hits != 0 ? run + 1 : run;
    p += taken;
    n -= taken;
  }
#endif
  while (n > 0) {
    const void* lf = memchr(p, '\n', n);
    size_t run = lf != nullptr ? static_cast<size_t>(static_cast<const unsigned char*>(lf) - p) : n;
    if (lf != nullptr && run + 2 <= sizeof f->out - f->out_len) {
      memcpy(f->out + f->out_len, p, run);
      f->out[f->out_len + run] = '\r';
      f->out[f->out_len + run + 1] = '\n';
      f->out_len += run + 2;
    } else {
      if (!put_bytes(f, p, run)) return false;
      if (lf == nullptr) break;
      if (!put_bytes(f, crlf, 2)) return false;
    }
    p += run + 1;
    n -= run + 1;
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
