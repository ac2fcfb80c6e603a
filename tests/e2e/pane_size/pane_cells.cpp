// Compares two tmux captures (capture-pane -p -e -N) cell by cell, outside a rectangle: each
// cell's character and its whole look (every SGR attribute and colour as tmux wrote it); a wide
// character takes two columns.
//   usage: pane_cells BEFORE AFTER TOP LEFT ROWS COLUMNS [--within TOP LEFT ROWS COLUMNS]
// Prints the first cells that differ and ends with status 1, or status 0 when all are equal.
// With --within only the cells inside that second rectangle are compared.
//   usage: pane_cells --text CAPTURE ROW COLUMN COUNT
// Prints the characters of COUNT cells of one row from COLUMN on (a blank beyond the row's end).
//   usage: pane_cells --painted CAPTURE TOP LEFT ROWS COLUMNS
// Checks one capture instead: every cell inside the rectangle has a colour of its own, foreground
// and background (the PC's), and none outside it has a background colour (the terminal's own).
// It reads the SGR sequences on its own terms, apart from the front end's reader that it checks.
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Cell {
  std::string text;
  std::string look;
  bool operator!=(const Cell& other) const { return text != other.text || look != other.look; }
};

// The look as a sorted set of attribute slots: fg, bg, underline colour and one slot per flag.
using Look = std::map<std::string, std::string>;

std::string look_text(const Look& look) {
  std::string text;
  for (const auto& [slot, value] : look) text += slot + "=" + value + " ";
  return text;
}

void apply_sgr(const std::vector<std::string>& params, Look& look) {
  if (params.empty()) look.clear();
  for (size_t i = 0; i < params.size(); ++i) {
    const std::string& p = params[i];
    const int n = p.empty() ? 0 : std::stoi(p);
    auto colour = [&](const char* slot) {
      std::string value = p;
      if (i + 1 < params.size() && params[i + 1] == "5" && i + 2 < params.size()) {
        value += ";5;" + params[i + 2];
        i += 2;
      } else if (i + 1 < params.size() && params[i + 1] == "2" && i + 4 < params.size()) {
        value += ";2;" + params[i + 2] + ";" + params[i + 3] + ";" + params[i + 4];
        i += 4;
      }
      look[slot] = value;
    };
    if (n == 0) {
      look.clear();
    } else if ((n >= 30 && n <= 37) || (n >= 90 && n <= 97)) {
      look["fg"] = p;
    } else if (n == 39) {
      look.erase("fg");
    } else if ((n >= 40 && n <= 47) || (n >= 100 && n <= 107)) {
      look["bg"] = p;
    } else if (n == 49) {
      look.erase("bg");
    } else if (n == 38) {
      colour("fg");
    } else if (n == 48) {
      colour("bg");
    } else if (n == 58) {
      colour("ul");
    } else if (n == 22) {
      look.erase("f1");
      look.erase("f2");
    } else if (n >= 23 && n <= 29) {
      look.erase("f" + std::to_string(n - 20));
    } else if (n == 55) {
      look.erase("f53");
    } else {
      look["f" + p] = "on";
    }
  }
}

// The East Asian wide characters (kept apart from the front end's own table).
bool wide(const std::string& utf8) {
  char32_t c = static_cast<unsigned char>(utf8[0]) & (utf8.size() == 3 ? 0x0F : 0x07);
  for (size_t k = 1; k < utf8.size(); ++k)
    c = c << 6 | (static_cast<unsigned char>(utf8[k]) & 0x3F);
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
         (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFF60) || (c >= 0x1F300 && c <= 0x1F64F) ||
         (c >= 0x20000 && c <= 0x3FFFD);
}

std::vector<std::vector<Cell>> parse(const std::string& capture) {
  std::vector<std::vector<Cell>> rows(1);
  Look look;
  for (size_t i = 0; i < capture.size();) {
    const unsigned char byte = static_cast<unsigned char>(capture[i]);
    if (byte == '\n') {
      rows.emplace_back();
      ++i;
    } else if (byte == 0x1B && i + 1 < capture.size() && capture[i + 1] == '[') {
      size_t end = i + 2;
      while (end < capture.size() && !(capture[end] >= 0x40 && capture[end] <= 0x7E)) ++end;
      if (end < capture.size() && capture[end] == 'm') {
        std::vector<std::string> params;
        std::stringstream body(capture.substr(i + 2, end - i - 2));
        std::string part;
        while (std::getline(body, part, ';')) params.push_back(part);
        apply_sgr(params, look);
      }
      i = end + 1;
    } else {
      size_t length = byte < 0x80 ? 1 : byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
      const std::string text = capture.substr(i, length);
      i += length;
      // A combining mark stays with the character before it.
      if (length == 2 && byte == 0xCC && !rows.back().empty()) {
        rows.back().back().text += text;
        continue;
      }
      rows.back().push_back(Cell{text, look_text(look)});
      // A wide character takes two columns: its right half is an empty cell of the same look.
      if (length >= 3 && wide(text)) rows.back().push_back(Cell{"", look_text(look)});
    }
  }
  return rows;
}

std::string read_file(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

struct Rectangle {
  int top, left, rows, columns;
  bool holds(size_t row, size_t column) const {
    return static_cast<int>(row) >= top && static_cast<int>(row) < top + rows &&
           static_cast<int>(column) >= left && static_cast<int>(column) < left + columns;
  }
};

int check_painted(const std::vector<std::vector<Cell>>& capture, const Rectangle& inside) {
  int wrong = 0, checked = 0;
  for (size_t row = 0; row < capture.size(); ++row) {
    for (size_t column = 0; column < capture[row].size(); ++column) {
      const std::string& look = capture[row][column].look;
      const bool has_fg = look.find("fg=") != std::string::npos;
      const bool has_bg = look.find("bg=") != std::string::npos;
      const bool in = inside.holds(row, column);
      ++checked;
      if ((in ? has_fg && has_bg : !has_bg) || ++wrong > 5) continue;
      std::printf("row %zu column %zu %s: '%s' %s\n", row, column, in ? "inside" : "outside",
                  capture[row][column].text.c_str(), look.c_str());
    }
  }
  // Cells beyond a row's end are blanks in the default look: right for outside, never inside.
  for (int row = inside.top; row < inside.top + inside.rows; ++row) {
    const size_t shown = static_cast<size_t>(row) < capture.size() ? capture[row].size() : 0;
    if (shown < static_cast<size_t>(inside.left + inside.columns) && ++wrong <= 5) {
      std::printf("row %d ends at column %zu, inside the rectangle\n", row, shown);
    }
  }
  std::printf("%d cells checked, %d in the wrong colours\n", checked, wrong);
  return wrong == 0 && checked > 0 ? 0 : 1;
}

// The characters of count cells of a row from a column on, and a line feed.
int print_text(const std::vector<std::vector<Cell>>& capture, int row, int column, int count) {
  std::string text;
  for (int c = column; c < column + count; ++c) {
    const bool shown = row >= 0 && static_cast<size_t>(row) < capture.size() && c >= 0 &&
                       static_cast<size_t>(c) < capture[row].size();
    text += shown ? capture[row][c].text : " ";
  }
  std::printf("%s\n", text.c_str());
  return 0;
}

int compare(const std::vector<std::vector<Cell>>& before,
            const std::vector<std::vector<Cell>>& after, const Rectangle& skipped,
            const Rectangle& within) {
  const int top = skipped.top, left = skipped.left, rows = skipped.rows;
  int differences = 0, compared = 0;
  for (size_t row = 0; row < before.size() || row < after.size(); ++row) {
    const size_t width = std::max(row < before.size() ? before[row].size() : 0,
                                  row < after.size() ? after[row].size() : 0);
    for (size_t column = 0; column < width; ++column) {
      if (skipped.holds(row, column) || !within.holds(row, column)) continue;
      // A cell beyond the row's end shows as a blank in the default look, as one written so.
      const Cell none{" ", look_text(Look{})};
      const Cell& a =
          row < before.size() && column < before[row].size() ? before[row][column] : none;
      // A wide character whose right half lies under the rectangle cannot stand whole.
      const bool half_under = static_cast<int>(column) + 1 == left && a.text.size() >= 3 &&
                              column + 1 < before[row].size() &&
                              before[row][column + 1].text.empty() &&
                              static_cast<int>(row) >= top && static_cast<int>(row) < top + rows;
      if (half_under) continue;
      const Cell& b = row < after.size() && column < after[row].size() ? after[row][column] : none;
      ++compared;
      if (a != b && ++differences <= 5) {
        std::printf("row %zu column %zu: before '%s' %s, after '%s' %s\n", row, column,
                    a.text.c_str(), a.look.c_str(), b.text.c_str(), b.look.c_str());
      }
    }
  }
  std::printf("%d cells compared, %d differ\n", compared, differences);
  return differences == 0 && compared > 0 ? 0 : 1;
}

int usage() {
  std::fprintf(stderr,
               "usage: pane_cells BEFORE AFTER TOP LEFT ROWS COLUMNS [--within TOP LEFT ROWS "
               "COLUMNS]\n"
               "       pane_cells --painted CAPTURE TOP LEFT ROWS COLUMNS\n"
               "       pane_cells --text CAPTURE ROW COLUMN COUNT\n");
  return 2;
}

Rectangle rectangle_of(char** argv) {
  return Rectangle{std::stoi(argv[0]), std::stoi(argv[1]), std::stoi(argv[2]), std::stoi(argv[3])};
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "--text") {
    if (argc != 6) return usage();
    return print_text(parse(read_file(argv[2])), std::stoi(argv[3]), std::stoi(argv[4]),
                      std::stoi(argv[5]));
  }
  if (argc != 7 && !(argc == 12 && std::string(argv[7]) == "--within")) return usage();
  const Rectangle rectangle = rectangle_of(argv + 3);
  if (mode == "--painted") {
    if (argc != 7) return usage();
    return check_painted(parse(read_file(argv[2])), rectangle);
  }
  const Rectangle everywhere{0, 0, 1 << 20, 1 << 20};
  return compare(parse(read_file(argv[1])), parse(read_file(argv[2])), rectangle,
                 argc == 12 ? rectangle_of(argv + 8) : everywhere);
}
