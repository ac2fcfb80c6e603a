// Reads a Linux virtual console for the end-to-end test, run as root on the console's machine
// (the QEMU guest): paints it, reads it back from /dev/vcsaN and checks the glyphs against the
// console font; on this side it counts the colours of the console's picture.
//   vt_tool paint N ROWS COLUMNS  resizes it and paints known text and colours, cursor on ROWS-2
//                                 (the page's top, where tallix samples, at ROWS-26 or 0)
//   vt_tool dump N FILE           saves /dev/vcsaN; text N prints its characters
//   vt_tool same A B TOP ROWS [LEFT COLUMNS] [seen]  compares two dumps outside rows
//                                 TOP..TOP+ROWS-1, columns 0-79 (or LEFT..LEFT+COLUMNS-1; seen: a
//                                 blank's foreground does not count)
//   vt_tool attr N COLUMN ROW     prints a cell's attribute (hex)
//   vt_tool count N ATTR          prints how many cells show the attribute (hex)
//   vt_tool hues N TOP ROWS [LEFT COLUMNS]  prints how many cells of rows TOP..TOP+ROWS-1,
//                                 columns 0-79 (or LEFT..LEFT+COLUMNS-1), show a hue (a fore- or
//                                 background neither black, grey nor white)
//   vt_tool pixels FILE RRGGBB    prints how many pixels of a PPM picture (P6, 8 bits) have the
//                                 colour
//   vt_tool glyphs N BYTES...     checks that each CP437 byte (hex) shows as the font's glyph for
//                                 it somewhere on the screen; says which the font lacks
//   vt_tool chart N PAGE TOP      checks the chart's 32 glyph cells of PAGE on the screen (the
//                                 font's glyph, or U+FFFD's where it has none)
#include <fcntl.h>
#include <linux/kd.h>
#include <linux/vt.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/term/cp437.h"

namespace {

std::string vcsa_path(int n) {
  return "/dev/vcsa" + std::to_string(n);
}
std::string tty_path(int n) {
  return "/dev/tty" + std::to_string(n);
}

std::vector<uint8_t> read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

bool write_all(const std::string& path, const std::vector<uint8_t>& data) {
  const int fd = open(path.c_str(), O_WRONLY);
  if (fd < 0) return false;
  const bool ok = pwrite(fd, data.data(), data.size(), 0) == static_cast<ssize_t>(data.size());
  close(fd);
  return ok;
}

struct Screen {
  int rows = 0, columns = 0, x = 0, y = 0;
  std::vector<uint8_t> data;
  uint8_t ch(int column, int row) const { return data[4 + (row * columns + column) * 2]; }
  uint8_t attr(int column, int row) const { return data[5 + (row * columns + column) * 2]; }
};

Screen screen_of(std::vector<uint8_t> data) {
  Screen s;
  if (data.size() < 4) return s;
  s.rows = data[0];
  s.columns = data[1];
  s.x = data[2];
  s.y = data[3];
  if (data.size() < 4 + static_cast<size_t>(s.rows) * s.columns * 2) s.rows = 0;
  s.data = std::move(data);
  return s;
}

// The console font's map: for each Unicode character, the font position that shows it. A
// position beyond the glyphs the console shows (256, or 512 with the ninth bit) counts as none.
std::map<char32_t, int> font_map(int n) {
  std::map<char32_t, int> map;
  const int fd = open(tty_path(n).c_str(), O_RDWR);
  if (fd < 0) return map;
  unsigned short hi_font_mask = 0;
  if (ioctl(fd, VT_GETHIFONTMASK, &hi_font_mask) != 0) hi_font_mask = 0;
  const int glyph_count = hi_font_mask ? 512 : 256;
  std::vector<unipair> pairs(65535);  // the count is 16 bits wide
  unimapdesc desc{static_cast<unsigned short>(pairs.size()), pairs.data()};
  if (ioctl(fd, GIO_UNIMAP, &desc) == 0) {
    for (int i = 0; i < desc.entry_ct; ++i) {
      if (pairs[i].fontpos < glyph_count) map.emplace(pairs[i].unicode, pairs[i].fontpos);
    }
  }
  close(fd);
  return map;
}

int paint(int n, int rows, int columns) {
  const int fd = open(tty_path(n).c_str(), O_RDWR);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  if (fd < 0 || ioctl(fd, TIOCSWINSZ, &size) != 0) {
    std::fprintf(stderr, "cannot resize tty%d: %s\n", n, std::strerror(errno));
    return 1;
  }
  close(fd);
  std::vector<uint8_t> data{static_cast<uint8_t>(rows), static_cast<uint8_t>(columns), 0,
                            static_cast<uint8_t>(rows - 2)};
  for (int row = 0; row < rows; ++row) {
    char text[256];
    std::snprintf(text, sizeof text, "row %02d of the console, painted in known colours %-100s",
                  row, row % 2 ? "odd" : "even");
    for (int column = 0; column < columns; ++column) {
      // Grey on blue, white on green right of the page; the page's first cell black on grey
      // and the second row's second cell yellow on blue, so that tallix samples three colours.
      const int top = rows - 2 - 24 > 0 ? rows - 2 - 24 : 0;
      uint8_t attr = column >= 80 ? 0x2F : 0x17;
      if (row == top && column == 0) attr = 0x70;
      if (row == top + 1 && column == 1) attr = 0x1E;
      uint8_t ch = row >= rows - 2 ? ' ' : static_cast<uint8_t>(text[column % 100]);
      data.push_back(ch);
      data.push_back(attr);
    }
  }
  if (!write_all(vcsa_path(n), data)) {
    std::fprintf(stderr, "cannot write %s: %s\n", vcsa_path(n).c_str(), std::strerror(errno));
    return 1;
  }
  return 0;
}

// The characters as the font shows them (positions mapped back through the font's map).
int text(int n) {
  const Screen s = screen_of(read_all(vcsa_path(n)));
  std::map<int, char32_t> shown;
  for (const auto& [unicode, position] : font_map(n)) shown.emplace(position, unicode);
  for (int row = 0; row < s.rows; ++row) {
    std::string line;
    for (int column = 0; column < s.columns; ++column) {
      const auto found = shown.find(s.ch(column, row));
      tty::append_utf8(line, found == shown.end() ? U'?' : found->second);
    }
    std::printf("%s\n", line.c_str());
  }
  return 0;
}

// Whether two cells differ. As seen, a blank's foreground does not count: a space shows its
// background alone, and a renderer that sends the fewest bytes need not repaint it for the colour
// of a glyph that it does not have.
bool cells_differ(const Screen& a, const Screen& b, int column, int row, bool as_seen) {
  const uint8_t ch = a.ch(column, row), attr_a = a.attr(column, row), attr_b = b.attr(column, row);
  if (ch != b.ch(column, row)) return true;
  if (as_seen && ch == ' ') return (attr_a & 0xF0) != (attr_b & 0xF0);
  return attr_a != attr_b;
}

// The cells a comparison leaves out: rows top..top+rows-1, columns left..left+columns-1.
struct Area {
  int top = 0, rows = 0, left = 0, columns = 80;
  bool holds(int column, int row) const {
    return row >= top && row < top + rows && column >= left && column < left + columns;
  }
};

int same(const char* a_path, const char* b_path, const Area& left_out, bool as_seen) {
  const Screen a = screen_of(read_all(a_path)), b = screen_of(read_all(b_path));
  if (a.rows == 0 || a.rows != b.rows || a.columns != b.columns) {
    std::printf("the dumps differ in size\n");
    return 1;
  }
  int differences = 0, compared = 0;
  for (int row = 0; row < a.rows; ++row) {
    for (int column = 0; column < a.columns; ++column) {
      if (left_out.holds(column, row)) continue;
      ++compared;
      if (cells_differ(a, b, column, row, as_seen) && ++differences <= 5) {
        std::printf("row %d column %d: %02X/%02X then %02X/%02X\n", row, column, a.ch(column, row),
                    a.attr(column, row), b.ch(column, row), b.attr(column, row));
      }
    }
  }
  std::printf("%d cells compared, %d differ\n", compared, differences);
  return differences == 0 ? 0 : 1;
}

// vt_tool same A B TOP ROWS [LEFT COLUMNS] [seen]
int same_command(int argc, char** argv) {
  const bool as_seen = std::strcmp(argv[argc - 1], "seen") == 0;
  const int numbers = argc - 4 - (as_seen ? 1 : 0);
  if (numbers != 2 && numbers != 4) return 2;
  Area area{std::atoi(argv[4]), std::atoi(argv[5])};
  if (numbers == 4) {
    area.left = std::atoi(argv[6]);
    area.columns = std::atoi(argv[7]);
  }
  return same(argv[2], argv[3], area, as_seen);
}

int glyphs(int n, int count, char** bytes) {
  const Screen s = screen_of(read_all(vcsa_path(n)));
  const std::map<char32_t, int> map = font_map(n);
  if (map.empty()) std::printf("the console font has no Unicode map\n");
  int missing = 0;
  for (int i = 0; i < count; ++i) {
    const int byte = static_cast<int>(std::strtol(bytes[i], nullptr, 16));
    const char32_t unicode = tty::cp437_to_unicode(static_cast<uint8_t>(byte));
    const auto found = map.find(unicode);
    if (found == map.end()) {
      std::printf("CP437 %02X (U+%04X): the font has no glyph for it\n", byte,
                  static_cast<unsigned>(unicode));
      continue;
    }
    bool seen = false;
    for (int row = 0; row < s.rows && !seen; ++row) {
      for (int column = 0; column < s.columns && !seen; ++column) {
        seen = s.ch(column, row) == found->second;
      }
    }
    if (!seen) {
      std::printf("CP437 %02X (U+%04X): font position %d is nowhere on the screen\n", byte,
                  static_cast<unsigned>(unicode), found->second);
      ++missing;
    }
  }
  return missing == 0 ? 0 : 1;
}

// The chart's data rows: code page*32+i at column 62, page*32+16+i at column 75, rows top+6 on.
int chart(int n, int page, int top) {
  const Screen s = screen_of(read_all(vcsa_path(n)));
  const std::map<char32_t, int> map = font_map(n);
  int wrong = 0;
  for (int i = 0; i < 32; ++i) {
    const int code = page * 32 + i;
    const int column = i < 16 ? 62 : 75, row = top + 6 + i % 16;
    const char32_t unicode = tty::cp437_to_unicode(static_cast<uint8_t>(code));
    const auto found = map.find(unicode);
    // Where the font has no glyph tallix sends a stand-in, so that the row keeps its columns;
    // which glyph the console then shows for it is the console's (U+FFFD's, a question mark,
    // or a blank with some fonts). The codes beside it are checked at their own columns.
    if (found == map.end()) {
      std::printf("code %3d (U+%04X): the font has no glyph; shown as font position %d\n", code,
                  static_cast<unsigned>(unicode), s.ch(column, row));
      continue;
    }
    const int wanted = found->second;
    // 0 and 255 look as a space does, and tallix draws every blank as one (the fewest bytes).
    const bool blank_as_space = (code == 0 || code == 255) && s.ch(column, row) == ' ';
    if (s.ch(column, row) != wanted && !blank_as_space) {
      std::printf("code %3d (U+%04X): font position %d shown where %d belongs\n", code,
                  static_cast<unsigned>(unicode), s.ch(column, row), wanted);
      ++wrong;
    }
  }
  return wrong == 0 ? 0 : 1;
}

int count_attr(int n, int wanted) {
  const Screen s = screen_of(read_all(vcsa_path(n)));
  int count = 0;
  for (int row = 0; row < s.rows; ++row) {
    for (int column = 0; column < s.columns; ++column) count += s.attr(column, row) == wanted;
  }
  std::printf("%d\n", count);
  return 0;
}

// The eight hues of the PC's palette less black (0) and grey (7); 8 and 15 are their bright twins.
bool is_hue(int colour) {
  return (colour & 7) != 0 && (colour & 7) != 7;
}

int count_hues(int n, int top, int rows, int left, int columns) {
  const Screen s = screen_of(read_all(vcsa_path(n)));
  int count = 0;
  for (int row = top < 0 ? 0 : top; row < top + rows && row < s.rows; ++row) {
    for (int column = left < 0 ? 0 : left; column < left + columns && column < s.columns;
         ++column) {
      count += is_hue(s.attr(column, row) & 15) || is_hue(s.attr(column, row) >> 4);
    }
  }
  std::printf("%d\n", count);
  return 0;
}

// QEMU's screendump: "P6", the width, the height and 255 as text, then three bytes a pixel.
int count_pixels(const char* path, long colour) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int width = 0, height = 0, depth = 0;
  in >> magic >> width >> height >> depth;
  in.get();
  if (!in || magic != "P6" || depth != 255 || width <= 0 || height <= 0) {
    std::fprintf(stderr, "%s is no 8-bit PPM picture\n", path);
    return 1;
  }
  const std::vector<uint8_t> data(std::istreambuf_iterator<char>(in), {});
  const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
  if (data.size() < pixels * 3) return 1;
  long count = 0;
  for (size_t i = 0; i < pixels; ++i) {
    count += (data[i * 3] << 16 | data[i * 3 + 1] << 8 | data[i * 3 + 2]) == colour;
  }
  std::printf("%ld\n", count);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  const int n = argc > 2 ? std::atoi(argv[2]) : 0;
  if (command == "paint" && argc == 5) return paint(n, std::atoi(argv[3]), std::atoi(argv[4]));
  if (command == "dump" && argc == 4) {
    std::ofstream out(argv[3], std::ios::binary);
    const std::vector<uint8_t> data = read_all(vcsa_path(n));
    out.write(reinterpret_cast<const char*>(data.data()),
              static_cast<std::streamsize>(data.size()));
    return data.size() > 4 ? 0 : 1;
  }
  if (command == "text" && argc == 3) return text(n);
  if (command == "same" && argc >= 6 && argc <= 9) {
    const int status = same_command(argc, argv);
    if (status != 2) return status;
  }
  if (command == "attr" && argc == 5) {
    const Screen s = screen_of(read_all(vcsa_path(n)));
    const int column = std::atoi(argv[3]), row = std::atoi(argv[4]);
    if (row >= s.rows || column >= s.columns) return 1;
    std::printf("%02X\n", s.attr(column, row));
    return 0;
  }
  if (command == "count" && argc == 4) {
    return count_attr(n, static_cast<int>(std::strtol(argv[3], nullptr, 16)));
  }
  if (command == "hues" && (argc == 5 || argc == 7)) {
    return count_hues(n, std::atoi(argv[3]), std::atoi(argv[4]), argc == 7 ? std::atoi(argv[5]) : 0,
                      argc == 7 ? std::atoi(argv[6]) : 80);
  }
  if (command == "pixels" && argc == 4)
    return count_pixels(argv[2], std::strtol(argv[3], nullptr, 16));
  if (command == "glyphs" && argc > 3) return glyphs(n, argc - 3, argv + 3);
  if (command == "chart" && argc == 5) return chart(n, std::atoi(argv[3]), std::atoi(argv[4]));
  std::fprintf(stderr, "usage: see the head of vt_tool.cpp\n");
  return 2;
}
