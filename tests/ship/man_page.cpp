/*
 * Takes tables out of a manual page's roff source by plain text scanning, without running roff or
 * tbl. table_after finds the heading and the table's first line, rows_from splits the data lines
 * at tabs, and plain strips the escapes from each cell. key_names then turns a cell's text into
 * single keys. Nothing here reports an error: what isn't found comes back empty.
 */
#include "tests/ship/man_page.h"

#include <fstream>
#include <sstream>

namespace man_page {

// A file that can't be opened gives an empty string, the same as an empty file.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::string plain(const std::string& roff_text) {
  std::string out;
  for (size_t i = 0; i < roff_text.size(); ++i) {
    if (roff_text[i] != '\\' || i + 1 == roff_text.size()) {
      out += roff_text[i];
      continue;
    }
    const char next = roff_text[i + 1];
    if (next == '-') {
      out += '-';
      ++i;
    } else if (next == '&') {
      ++i;
    } else if (next == 'f' && i + 2 < roff_text.size()) {
      // Together with the loop's own step this passes three characters, so "\fBkey\fR" becomes
      // "key".
      i += 2;  // \fB, \fI, \fR
    } else {
      // Any other escape keeps its backslash, and so does one that ends the text.
      out += roff_text[i];
    }
  }
  return out;
}

namespace {

// Empty parts in the middle are kept, but a separator at the end adds none: "a\t\tb" gives three
// parts, "a\t" gives one.
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, separator)) parts.push_back(part);
  return parts;
}

bool ends_with(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The data lines of the table that begins at line index `start` (".TS"), without its format
// lines (up to the one ending in ".") and without the text of T{ ... T} blocks.
std::vector<row> rows_from(const std::vector<std::string>& lines, size_t start) {
  std::vector<row> rows;
  size_t i = start + 1;
  while (i < lines.size() && !ends_with(lines[i], ".")) ++i;  // the format
  bool in_block = false;
  // The first ++i steps over the format's last line; a table without one yields no rows.
  for (++i; i < lines.size() && lines[i] != ".TE"; ++i) {
    const std::string& line = lines[i];
    if (in_block) {
      in_block = line.rfind("T}", 0) != 0;
      continue;
    }
    row r;
    for (const std::string& cell : split(line, '\t'))
      r.cells.push_back(cell == "T{" ? "" : plain(cell));
    in_block = ends_with(line, "T{");
    rows.push_back(r);
  }
  return rows;
}

}  // namespace

std::vector<row> table_after(const std::string& roff, const std::string& heading) {
  const std::vector<std::string> lines = split(roff, '\n');
  bool under_heading = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    // Each heading decides anew, so a table in a later section is not taken for this one's.
    if (lines[i].rfind(".SS ", 0) == 0 || lines[i].rfind(".SH ", 0) == 0)
      under_heading = lines[i] == ".SS " + heading;
    else if (under_heading && lines[i] == ".TS")
      return rows_from(lines, i);
  }
  return {};
}

std::vector<std::string> key_names(const std::string& cell) {
  std::vector<std::string> names;
  std::string spaced = cell;
  for (char& c : spaced)
    if (c == ',') c = ' ';
  for (const std::string& word : split(spaced, ' ')) {
    if (word.empty()) continue;
    // Only an ascending range of single characters is spread: "A-F" gives six names, while "-" or
    // "Ctrl-X" stays one word.
    if (word.size() == 3 && word[1] == '-' && word[0] < word[2]) {
      for (char c = word[0]; c <= word[2]; ++c) names.emplace_back(1, c);
    } else {
      names.push_back(word);
    }
  }
  return names;
}

}  // namespace man_page
