// Finding the part of a burst that scrolls away unseen.
#include "platform/resident/burst.h"

#include <cstring>

namespace resident {

namespace {

constexpr char kEsc = 0x1B;

bool plain_control(unsigned char c) {
  return c == '\r' || c == '\n' || c == '\t' || c == '\b' || c == '\a';
}

// The length of the SGR sequence at bytes[i] (an ESC), or 0 when it is another sequence.
size_t sgr_length(const std::string& bytes, size_t i) {
  if (i + 1 >= bytes.size() || bytes[i + 1] != '[') return 0;
  size_t j = i + 2;
  while (j < bytes.size() &&
         ((bytes[j] >= '0' && bytes[j] <= '9') || bytes[j] == ';' || bytes[j] == ':')) {
    ++j;
  }
  return j < bytes.size() && bytes[j] == 'm' ? j + 1 - i : 0;
}

}  // namespace

size_t plain_scrolled_away(const std::string& bytes, int lines, std::string* looks) {
  looks->clear();
  size_t line_feeds = 0;
  for (const char c : bytes) line_feeds += c == '\n';
  if (lines <= 0 || line_feeds < static_cast<size_t>(lines)) return 0;
  size_t cut = 0, looks_at_cut = 0;
  size_t seen = 0;
  for (size_t i = 0; i < bytes.size();) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c == kEsc) {
      const size_t length = sgr_length(bytes, i);
      if (length == 0) break;
      looks->append(bytes, i, length);
      i += length;
      continue;
    }
    if ((c < 0x20 && !plain_control(c)) || c == 0x7F) break;
    if (c == '\n') {
      ++seen;
      if (i > 0 && bytes[i - 1] == '\r') {
        if (line_feeds - seen < static_cast<size_t>(lines)) break;
        cut = i + 1;
        looks_at_cut = looks->size();
      }
    }
    ++i;
  }
  looks->resize(looks_at_cut);
  return cut;
}

bool ends_between_sequences(const std::string& bytes, bool before) {
  const size_t last = bytes.rfind(kEsc);
  if (last == std::string::npos) return before;
  size_t i = last + 1;
  if (i >= bytes.size()) return false;
  const char kind = bytes[i];
  // A string (OSC, DCS, SOS, PM, APC) runs until its terminator.
  if (std::strchr("]PX^_", kind) != nullptr) return false;
  if (kind == '[') {
    for (++i; i < bytes.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(bytes[i]);
      if (c >= 0x40 && c <= 0x7E) return true;
      if (c < 0x20 || c > 0x3F) {
        if (c >= 0x20 && c <= 0x2F) continue;  // intermediates
        return false;
      }
    }
    return false;
  }
  // ESC, intermediates, a final byte.
  while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) >= 0x20 &&
         static_cast<unsigned char>(bytes[i]) <= 0x2F) {
    ++i;
  }
  return i < bytes.size();
}

}  // namespace resident
