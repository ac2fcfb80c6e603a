// The two forms of the 16 colours, kept apart on their way into libvterm.
#include "platform/resident/sgr_forms.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace resident {

namespace {

// Longer than any SGR a program writes: such a sequence passes as it is.
constexpr size_t kLongestHeld = 256;

bool small_number(const std::string& text, int* value) {
  if (text.empty() || text.size() > 3) return false;
  int number = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + (c - '0');
  }
  *value = number;
  return true;
}

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts(1);
  for (const char c : text) {
    if (c == separator) {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

std::string marked(const std::string& which, int index) {
  return which + ";2;" + std::to_string(kIndexedMarkRed) + ";" + std::to_string(kIndexedMarkGreen) +
         ";" + std::to_string(index);
}

bool colour_selector(const std::string& parameter) {
  return parameter == "38" || parameter == "48";
}

// The parameters of one SGR, with 38;5;N and 38:5:N (and 48's) below 16 marked.
std::string rewrite_parameters(const std::string& parameters) {
  const std::vector<std::string> list = split(parameters, ';');
  std::vector<std::string> out;
  for (size_t i = 0; i < list.size(); ++i) {
    std::string part = list[i];
    int index = 0;
    const std::vector<std::string> sub = split(part, ':');
    if (sub.size() == 3 && colour_selector(sub[0]) && sub[1] == "5" &&
        small_number(sub[2], &index) && index < 16) {
      part = marked(sub[0], index);
    } else if (colour_selector(part) && i + 2 < list.size() && list[i + 1] == "5" &&
               small_number(list[i + 2], &index) && index < 16) {
      part = marked(part, index);
      i += 2;
    } else if (colour_selector(part) && i + 1 < list.size() && list[i + 1] == "2") {
      // An RGB colour: its numbers are not parameters of their own.
      const size_t last = std::min(i + 4, list.size() - 1);
      while (i < last) part += ";" + list[++i];
    }
    out.push_back(part);
  }
  std::string joined = out[0];
  for (size_t i = 1; i < out.size(); ++i) joined += ";" + out[i];
  return joined;
}

// "\x1b[" parameters and a final byte: an SGR of plain parameters is rewritten.
std::string rewrite_sequence(const std::string& sequence) {
  if (sequence.back() != 'm') return sequence;
  const std::string parameters = sequence.substr(2, sequence.size() - 3);
  if (parameters.find_first_not_of("0123456789;:") != std::string::npos) return sequence;
  if (parameters.find("5") == std::string::npos) return sequence;
  return "\x1b[" + rewrite_parameters(parameters) + "m";
}

}  // namespace

bool indexed_mark(uint8_t red, uint8_t green, uint8_t blue, int* index) {
  if (red != kIndexedMarkRed || green != kIndexedMarkGreen || blue >= 16) return false;
  *index = blue;
  return true;
}

void SgrForms::take(char byte, std::string* out) {
  const unsigned char c = static_cast<unsigned char>(byte);
  if (c == 0x1B) {
    *out += held_;
    held_.assign(1, byte);
    return;
  }
  held_ += byte;
  if (held_.size() == 2 && byte != '[') {
    *out += held_;
    held_.clear();
  } else if (held_.size() > 2 && c >= 0x40 && c <= 0x7E) {
    *out += rewrite_sequence(held_);
    held_.clear();
  } else if (c < 0x20 || c > 0x7E || held_.size() > kLongestHeld) {
    // Not a sequence this looks into: libvterm makes of it what it is.
    *out += held_;
    held_.clear();
  }
}

void SgrForms::rewrite(const char* bytes, size_t length, std::string* out) {
  size_t i = 0;
  while (i < length) {
    if (held_.empty()) {
      const void* escape = std::memchr(bytes + i, 0x1B, length - i);
      const size_t end = escape != nullptr
                             ? static_cast<size_t>(static_cast<const char*>(escape) - bytes)
                             : length;
      out->append(bytes + i, end - i);
      i = end;
      if (i == length) break;
    }
    take(bytes[i++], out);
  }
}

}  // namespace resident
