// The one pass of dos_put_lines over a 64-byte block: the compares give the masks of its line
// feeds and form feeds, the line feeds' count is the block's lines, and the bytes go into the
// stream's buffer with a CR before each line feed. Included twice by dos_text_lines.cpp, inside
// a namespace of its own each time: with DOS_LINES_AVX2 1 (its functions built for AVX2) and 0
// (the masks of dos_line_feeds.h: SSE2, or byte by byte where there is none). Includes nothing
// itself.

struct block_marks {
  uint64_t line_feeds;  // bit i: byte i is a line feed
  bool form_feed;       // a form feed is among the 64
};

inline block_marks mark_block(const unsigned char* block) {
#if DOS_LINES_AVX2
  const __m256i lf = _mm256_set1_epi8('\n');
  const __m256i ff = _mm256_set1_epi8('\f');
  const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block));
  const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + 32));
  const uint64_t feeds = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, lf))) |
                         static_cast<uint64_t>(static_cast<uint32_t>(
                             _mm256_movemask_epi8(_mm256_cmpeq_epi8(high, lf))))
                             << 32;
  const __m256i forms = _mm256_or_si256(_mm256_cmpeq_epi8(low, ff), _mm256_cmpeq_epi8(high, ff));
  return {feeds, _mm256_movemask_epi8(forms) != 0};
#else
  uint64_t masks[2];
  dos_byte_masks(block, {'\n', '\f'}, masks);
  return {masks[0], masks[1] != 0};
#endif
}

// 64 bytes in one fixed copy: a shorter piece is copied whole and what follows it is written over.
inline void copy_block(unsigned char* to, const unsigned char* from) {
#if DOS_LINES_AVX2
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(to),
                      _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from)));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + 32),
                      _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + 32)));
#else
  memcpy(to, from, 64);
#endif
}

// See dos_put_lines. Blocks are taken while 128 bytes are left, so that a copy of 64 from
// anywhere in a block stays inside the text; the buffer keeps room for a block's bytes, its CRs
// and a copy's overrun.
size_t put_lines(dos_file* f, const unsigned char* text, size_t n, size_t most, size_t limit,
                 size_t* lines) {
  const unsigned char* const end = text + n;
  const unsigned char* line = text;  // the start of the first line not yet whole
  size_t at = f->out_len;            // where the next byte goes
  size_t whole = at;                 // the buffer up to the end of the last whole line
  size_t passed = 0;
  for (const unsigned char* block = text; end - block >= 128; block += 64) {
    const block_marks marks = mark_block(block);
    if (marks.form_feed) break;
    const size_t count = static_cast<size_t>(__builtin_popcountll(marks.line_feeds));
    if (passed + count > most) break;
    const unsigned char* first =
        marks.line_feeds != 0 ? block + __builtin_ctzll(marks.line_feeds) : block + 64;
    if (static_cast<size_t>(first - line) >= limit) break;
    if (sizeof f->out - at < kLinesRoom) {
      if (!flush_whole_lines(f, whole, at)) break;
      at -= whole;
      whole = 0;
    }
    const unsigned char* from = block;
    for (uint64_t mask = marks.line_feeds; mask != 0; mask &= mask - 1) {
      const unsigned char* lf = block + __builtin_ctzll(mask);
      copy_block(f->out + at, from);
      at += static_cast<size_t>(lf - from);
      f->out[at] = '\r';
      f->out[at + 1] = '\n';
      at += 2;
      from = lf + 1;
    }
    copy_block(f->out + at, from);  // the start of the line that goes on in the next block
    at += static_cast<size_t>(block + 64 - from);
    if (count > 0) {
      passed += count;
      whole = at - static_cast<size_t>(block + 64 - from);
      line = from;
    }
  }
  f->out_len = f->write_failed ? 0 : whole;
  *lines = passed;
  return static_cast<size_t>(line - text);
}
