// Outside texts made harmless for the programs' messages.
#include "platform/dos/dos_message.h"

#include <cstdint>
#include <cstdio>

namespace {

bool is_continuation(unsigned char byte) {
  return byte >= 0x80 && byte <= 0xBF;
}

// The length of the well-formed UTF-8 character at text (1 to 4 bytes), or 0 when the bytes there
// are none (a stray continuation byte, an overlong form, a surrogate, a code above U+10FFFF, or a
// character cut short by the end of the text). *code receives the character's code.
int utf8_character(const unsigned char* text, uint32_t* code) {
  const unsigned char lead = text[0];
  if (lead < 0x80) {
    *code = lead;
    return 1;
  }
  int length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  if (text[1] < low || text[1] > high) return 0;
  uint32_t value = lead & (0x7Fu >> length);
  for (int i = 1; i < length; ++i) {
    if (!is_continuation(text[i])) return 0;  // also stops at the text's NUL
    value = value << 6 | (text[i] & 0x3Fu);
  }
  *code = value;
  return length;
}

bool is_control(uint32_t code) {
  return code < 0x20 || (code >= 0x7F && code <= 0x9F);
}

void append_escape(std::string* out, unsigned char byte) {
  char escape[5];
  std::snprintf(escape, sizeof escape, "\\x%02x", byte);
  *out += escape;
}

}  // namespace

std::string dos_shown_safely(const char* text) {
  std::string out;
  const unsigned char* at = reinterpret_cast<const unsigned char*>(text);
  while (*at != '\0') {
    uint32_t code = 0;
    const int length = utf8_character(at, &code);
    if (length == 0 || is_control(code)) {
      // A control of two bytes (C1 in UTF-8) shows both, as it was written.
      const int bytes = length == 0 ? 1 : length;
      for (int i = 0; i < bytes; ++i) append_escape(&out, at[i]);
      at += bytes;
    } else {
      if (code == '\\') out += '\\';
      out.append(reinterpret_cast<const char*>(at), static_cast<size_t>(length));
      at += length;
    }
  }
  return out;
}
