// The Linux console: its screen through /dev/vcsa, its glyphs through the font's Unicode map.
#include "platform/term/linux_console.h"

#include <fcntl.h>
#include <linux/kd.h>
#include <linux/vt.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/term/attributes.h"
#include "platform/term/cp437.h"

namespace tty {

namespace {

// The /dev/vcsaN of the virtual console tty_fd is, or "" when it is none.
std::string vcsa_path(int tty_fd) {
  const char* name = ttyname(tty_fd);
  unsigned number = 0;
  char rest = 0;
  if (!name || std::sscanf(name, "/dev/tty%u%c", &number, &rest) != 1 || number == 0) return {};
  return "/dev/vcsa" + std::to_string(number);
}

// The console font's Unicode map: which font position shows each character. Positions beyond
// the glyphs the console shows (256, or 512 with the ninth bit of hi_font_mask) are left out.
bool font_map(int tty_fd, uint16_t hi_font_mask, std::vector<unipair>* map) {
  std::vector<unipair> pairs(0xFFFF);  // the count is 16 bits wide
  unimapdesc desc{static_cast<unsigned short>(pairs.size()), pairs.data()};
  if (ioctl(tty_fd, GIO_UNIMAP, &desc) != 0) return false;
  const int glyph_count = hi_font_mask ? kFontPositions : kFontPositions / 2;
  for (int i = 0; i < desc.entry_ct && i < static_cast<int>(pairs.size()); ++i) {
    if (pairs[i].fontpos < glyph_count) map->push_back(pairs[i]);
  }
  return true;
}

// Which code page 437 byte each font position shows (the font need not be in the PC's order).
std::vector<int> font_to_cp437(const std::vector<unipair>& map) {
  std::vector<int> table(kFontPositions, -1);
  for (const unipair& pair : map) {
    const int byte = cp437_from_unicode(pair.unicode);
    if (byte >= 0 && table[pair.fontpos] < 0) table[pair.fontpos] = byte;
  }
  return table;
}

// The console leaves out a character its font has no glyph for (the rest of the row then stands
// one column off): each such byte of *glyphs becomes the font's U+FFFD, or '?'.
void stand_in_for_missing(const std::vector<unipair>& map, std::array<char32_t, 256>* glyphs) {
  std::vector<char32_t> shown;
  for (const unipair& pair : map) shown.push_back(pair.unicode);
  std::sort(shown.begin(), shown.end());
  auto has = [&](char32_t c) { return std::binary_search(shown.begin(), shown.end(), c); };
  const char32_t stand_in = has(U'\uFFFD') ? U'\uFFFD' : U'?';
  for (char32_t& glyph : *glyphs) {
    if (glyph >= 0x80 && !has(glyph)) glyph = stand_in;
  }
}

}  // namespace

bool read_console_cells(int tty_fd, std::vector<uint8_t>* bytes) {
  const std::string path = vcsa_path(tty_fd);
  if (path.empty()) return false;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bytes->assign(4 + 256 * 256 * 2, 0);
  size_t length = 0;
  while (length < bytes->size()) {
    const ssize_t n = read(fd, bytes->data() + length, bytes->size() - length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    length += static_cast<size_t>(n);
  }
  close(fd);
  bytes->resize(length);
  return length > 4;
}

bool write_console_cells(int tty_fd, const std::vector<uint8_t>& bytes) {
  const std::string path = vcsa_path(tty_fd);
  if (path.empty() || bytes.empty()) return false;
  const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n =
        pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  close(fd);
  return done == bytes.size();
}

bool read_linux_console(int tty_fd, SeedScreen* seed, std::array<char32_t, 256>* glyphs) {
  std::vector<uint8_t> data;
  if (!read_console_cells(tty_fd, &data)) return false;
  unsigned short mask = 0;
  if (ioctl(tty_fd, VT_GETHIFONTMASK, &mask) != 0) mask = 0;
  std::vector<unipair> map;
  const bool mapped = font_map(tty_fd, mask, &map);
  const std::vector<int> positions = mapped ? font_to_cp437(map) : std::vector<int>();
  if (!parse_vcsa(data.data(), data.size(), mask, mapped ? &positions : nullptr, seed)) {
    return false;
  }
  if (!map.empty()) stand_in_for_missing(map, glyphs);
  return true;
}

void keep_console_looks(SeedScreen* seed) {
  seed->original.resize(pc::kTextColumns, pc::kTextRows);
  for (int i = 0; i < pc::kTextCells; ++i) {
    const uint8_t ch = seed->page[i * 2], attr = seed->page[i * 2 + 1];
    const bool blank = ch == 0x00 || ch == 0x20 || ch == 0xFF;
    ScreenCell& cell = seed->original.cells[i];
    cell.text.clear();
    append_utf8(cell.text, seed->glyphs[blank ? 0x20 : ch]);
    // The console's eight colours, its bright foregrounds as bold: the look it gives back as the
    // same attribute byte.
    cell.look = cell_look_of(look_of(attr, Display::colour8));
  }
}

bool parse_vcsa(const uint8_t* data, size_t length, uint16_t hi_font_mask,
                const std::vector<int>* glyphs, SeedScreen* seed) {
  if (length < 4) return false;
  const int rows = data[0], columns = data[1], x = data[2], y = data[3];
  if (rows < pc::kTextRows || columns < pc::kTextColumns ||
      length < 4 + static_cast<size_t>(rows) * columns * 2) {
    return false;
  }
  const int top = seed_top_row(y < rows ? y : rows - 1);
  for (int row = 0; row < pc::kTextRows; ++row) {
    for (int column = 0; column < pc::kTextColumns; ++column) {
      const uint8_t* cell = data + 4 + ((top + row) * columns + column) * 2;
      uint16_t word = static_cast<uint16_t>(cell[1] << 8 | cell[0]);
      int position = word & 0xFF;
      if (hi_font_mask != 0) {
        // The font bit is taken out and the attribute bits above it come down again.
        if (word & hi_font_mask) position |= 0x100;
        const uint16_t below = static_cast<uint16_t>(hi_font_mask - 1) & 0xFF00;
        word = static_cast<uint16_t>((word & below) | ((word >> 1) & ~below & 0xFF00));
      }
      int ch = position & 0xFF;
      if (glyphs && static_cast<size_t>(position) < glyphs->size()) {
        ch = (*glyphs)[position] < 0 ? '?' : (*glyphs)[position];
      }
      uint8_t* out = &seed->page[pc::cell_offset(column, row)];
      out[0] = static_cast<uint8_t>(ch);
      out[1] = static_cast<uint8_t>(word >> 8);
    }
  }
  seed->top_row = top;
  seed->cursor_row = y - top < pc::kTextRows ? y - top : pc::kTextRows - 1;
  seed->cursor_column = x < pc::kTextColumns ? x : pc::kTextColumns - 1;
  return true;
}

}  // namespace tty
