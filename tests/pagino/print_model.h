// pagino's printed pages written the plain way, for comparing with the program: the files read
// as DOS text character by character, cut into lines of at most 255, each line through the page
// rules in turn, and the result as DOS writes it (every line feed as CR LF). No pause.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

struct model_settings {
  long length, margin, left, start, end;  // as the print driver has them, after -a's changes
  bool unformatted;
};

inline std::string model_dos_read(const std::string& raw) {
  std::string text;
  for (size_t i = 0; i < raw.size() && raw[i] != '\x1a'; ++i) {
    const bool pair = raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n';
    text += pair ? '\n' : raw[i];
    i += pair ? 1 : 0;
  }
  return text;
}

inline void model_dos_write(std::string& out, const std::string& text) {
  for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
}

// Nothing at all for a page body of 0 lines, which the driver refuses.
inline std::string model_pages(const std::vector<std::string>& files, const model_settings& s) {
  const long body = s.length - 2 * s.margin;
  std::string out;
  if (body == 0) return out;
  char last = 0;
  auto emit = [&](char c) {
    if (!s.unformatted) model_dos_write(out, std::string(1, c));
    last = c;
  };
  for (const std::string& raw : files) {
    const std::string text = model_dos_read(raw);
    long line_no = 0, page_line = 0;
    for (size_t at = 0; at < text.size();) {
      size_t length = std::min<size_t>(255, text.size() - at);
      const size_t lf = text.find('\n', at);
      if (lf != std::string::npos && lf - at < length) length = lf - at + 1;
      const std::string line = text.substr(at, length);
      at += length;
      if (line_no < s.start || (s.end != -1 && line_no > s.end)) {
        ++line_no;
        continue;
      }
      if (line[0] == '\f') {
        page_line = 0;
        emit('\f');
        continue;
      }
      for (long i = 0; page_line == 0 && i < s.margin - 1; ++i) emit('\n');
      for (long i = 0; i < s.left; ++i) emit(' ');
      model_dos_write(out, line);
      page_line = (page_line + 1) % body;
      if (page_line == 0) emit('\f');
      ++line_no;
    }
    if (last != '\f') emit('\f');
  }
  return out;
}
