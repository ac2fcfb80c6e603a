// Reading streams: lines in DOS text (CR LF as one line feed, Ctrl-Z ends the text) or binary.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "platform/dos/dos_stream.h"

namespace {

constexpr unsigned char CTRL_Z = 26;

// Output written so far goes out before reading, so that a "+" stream reads what it wrote.
bool begin_reading(dos_file* f) {
  if (!f->readable) {
    errno = EBADF;
    f->read_failed = true;
    return false;
  }
  if (f->last_op == dos_last_op::writing && !dos_flush_output(f)) return false;
  f->last_op = dos_last_op::reading;
  return true;
}

// Reads more after the bytes from keep_from on, which move to the front (a CR waiting for its
// partner stays, and so does the line being viewed in place). The count read; 0 at the end of the
// file or on a read error.
size_t refill_keeping(dos_file* f, size_t keep_from) {
  size_t keep = f->read_len - keep_from;
  if (keep > 0 && keep_from > 0) memmove(f->in, f->in + keep_from, keep);
  f->read_pos -= keep_from;
  f->read_len = keep;
  ssize_t got = dos_read_fd(f->fd, f->in + keep, sizeof f->in - keep);
  if (got < 0) {
    f->read_failed = true;
    return 0;
  }
  f->read_len += static_cast<size_t>(got);
  return static_cast<size_t>(got);
}

size_t refill(dos_file* f) {
  return refill_keeping(f, f->read_pos);
}

inline bool is_text_special(unsigned char c) {
  return c <= CTRL_Z && (c == '\n' || c == '\r' || c == CTRL_Z);
}

// How many bytes from p on need no translation: sixteen at a compare for the three that do.
size_t plain_prefix(const unsigned char* p, size_t span) {
  size_t i = 0;
#ifdef __SSE2__
  const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r'), eof = _mm_set1_epi8(CTRL_Z);
  for (; i + 16 <= span; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const __m128i special = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)),
                                         _mm_cmpeq_epi8(v, eof));
    const unsigned hits = static_cast<unsigned>(_mm_movemask_epi8(special));
    if (hits != 0) return i + static_cast<size_t>(__builtin_ctz(hits));
  }
#endif
  while (i < span && !is_text_special(p[i])) ++i;
  return i;
}

// The CR at read_pos: with a line feed after it the pair reads as one line feed, else it stays.
unsigned char take_carriage_return(dos_file* f) {
  if (f->read_pos + 1 == f->read_len) refill(f);
  bool pair = f->read_pos + 1 < f->read_len && f->in[f->read_pos + 1] == '\n';
  f->read_pos += pair ? 2 : 1;
  return pair ? '\n' : '\r';
}

int read_text_line(dos_file* f, unsigned char* dst, int limit) {
  int count = 0;
  while (count < limit && !f->at_ctrl_z) {
    if (f->read_pos == f->read_len && refill(f) == 0) break;
    const unsigned char* p = f->in + f->read_pos;
    size_t span = std::min(f->read_len - f->read_pos, static_cast<size_t>(limit - count));
    size_t plain = plain_prefix(p, span);
    memcpy(dst + count, p, plain);
    count += static_cast<int>(plain);
    f->read_pos += plain;
    if (plain == span) continue;
    if (p[plain] == CTRL_Z) {
      f->at_ctrl_z = true;  // the Ctrl-Z stays unread: a write after it lands on it
      break;
    }
    unsigned char c = '\n';
    if (p[plain] == '\n') {
      ++f->read_pos;
    } else {
      c = take_carriage_return(f);  // may refill: p is not used after this
    }
    dst[count++] = c;
    if (c == '\n') break;
  }
  return count;
}

int read_binary_line(dos_file* f, unsigned char* dst, int limit) {
  int count = 0;
  while (count < limit) {
    if (f->read_pos == f->read_len && refill(f) == 0) break;
    const unsigned char* p = f->in + f->read_pos;
    size_t span = std::min(f->read_len - f->read_pos, static_cast<size_t>(limit - count));
    const void* lf = memchr(p, '\n', span);
    size_t take =
        lf != nullptr ? static_cast<size_t>(static_cast<const unsigned char*>(lf) - p) + 1 : span;
    memcpy(dst + count, p, take);
    count += static_cast<int>(take);
    f->read_pos += take;
    if (lf != nullptr) break;
  }
  return count;
}

// The same line as read_text_line, left where it stands in the buffer: only its end can need
// translating (a CR LF pair), and the CR is overwritten with the line feed that it reads as.
int view_text_line(dos_file* f, int limit, const unsigned char** line) {
  size_t start = f->read_pos;
  int count = 0;  // read_pos - start until the line's end
  while (count < limit && !f->at_ctrl_z) {
    if (f->read_pos == f->read_len) {
      const size_t got = refill_keeping(f, start);
      start = 0;  // the line has moved to the front, also when nothing more came
      if (got == 0) break;
    }
    const unsigned char* p = f->in + f->read_pos;
    size_t span = std::min(f->read_len - f->read_pos, static_cast<size_t>(limit - count));
    size_t plain = plain_prefix(p, span);
    count += static_cast<int>(plain);
    f->read_pos += plain;
    if (plain == span) continue;
    if (p[plain] == CTRL_Z) {
      f->at_ctrl_z = true;
      break;
    }
    ++count;
    if (p[plain] == '\n') {
      ++f->read_pos;
      break;
    }
    if (f->read_pos + 1 == f->read_len) {  // the CR's partner, if any, is still unread
      refill_keeping(f, start);
      start = 0;
    }
    if (f->read_pos + 1 < f->read_len && f->in[f->read_pos + 1] == '\n') {
      f->in[f->read_pos] = '\n';
      f->read_pos += 2;
      break;
    }
    ++f->read_pos;  // a lone CR is a character of the line
  }
  *line = f->in + start;
  return count;
}

}  // namespace

int dos_fgets(char* buf, int n, dos_file* f) {
  if (buf == nullptr || n < 1) return 0;
  buf[0] = 0;
  if (f == nullptr || n < 2 || !begin_reading(f)) return 0;
  unsigned char* dst = reinterpret_cast<unsigned char*>(buf);
  int count = f->text ? read_text_line(f, dst, n - 1) : read_binary_line(f, dst, n - 1);
  buf[count] = 0;
  return count;
}

int dos_fgets_view(dos_file* f, int n, const char** line) {
  static const char empty = 0;
  *line = &empty;
  if (f == nullptr || n < 2 || !f->text || !begin_reading(f)) return 0;
  if (n > DOS_VIEW_LIMIT) n = DOS_VIEW_LIMIT;
  const unsigned char* start = nullptr;
  int count = view_text_line(f, n - 1, &start);
  if (count > 0) *line = reinterpret_cast<const char*>(start);
  return count;
}

size_t dos_text_peek(dos_file* f, const char** text) {
  static const char empty = 0;
  *text = &empty;
  if (f == nullptr || !f->text || f->at_ctrl_z || !begin_reading(f)) return 0;
  if (f->read_pos == f->read_len && refill(f) == 0) return 0;
  const unsigned char* p = f->in + f->read_pos;
  size_t span = f->read_len - f->read_pos;
  // Two library scans over the read-ahead cost less than one byte-wise look: both characters
  // are rare in a Linux text file.
  if (const void* cr = memchr(p, '\r', span))
    span = static_cast<size_t>(static_cast<const unsigned char*>(cr) - p);
  if (const void* z = memchr(p, CTRL_Z, span))
    span = static_cast<size_t>(static_cast<const unsigned char*>(z) - p);
  *text = reinterpret_cast<const char*>(p);
  return span;
}

void dos_text_skip(dos_file* f, size_t n) {
  f->read_pos += std::min(n, f->read_len - f->read_pos);
}

// The descriptor is ahead of the reader by the bytes still buffered: give them back, so that a
// write lands where reading stopped. A pipe cannot go back; its read-ahead is simply dropped.
void dos_drop_input(dos_file* f) {
  size_t unread = f->read_len - f->read_pos;
  if (unread > 0) lseek(f->fd, -static_cast<off_t>(unread), SEEK_CUR);
  f->read_pos = f->read_len = 0;
  f->at_ctrl_z = false;
}
