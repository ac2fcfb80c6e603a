// A manual page's tables as the reader sees them: the first column of each row and the other
// columns, read from the roff source (tbl), with the escapes of plain text taken out.
#pragma once

#include <string>
#include <vector>

namespace man_page {

struct row {
  std::vector<std::string> cells;  // the cells on the row's own line; a T{ block reads as ""
};

// The rows of the first table after the subsection heading ".SS <heading>"; empty when the page
// has no such heading or no table after it.
std::vector<row> table_after(const std::string& roff, const std::string& heading);

// "\-" as "-", font changes and "\&" removed.
std::string plain(const std::string& roff_text);

// The keys a cell names: split on ", " and on blanks, a range such as "0-9" or "A-F" spread into
// its single characters.
std::vector<std::string> key_names(const std::string& cell);

std::string read_file(const std::string& path);

}  // namespace man_page
