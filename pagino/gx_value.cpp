/*
 * Turns the text after a switch letter into a number, a copied string or a single character, and
 * stores it in the entry's target. The entry's type selects the conversion, and the integer and
 * text conversions answer with a result code that decides whether a message is printed. A refused
 * value leaves the target as it was, so a default placed there beforehand survives.
 */
#include "pagino/gx_value.h"

#include <cstdio>
#include <cstring>

namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The value of c as a digit of base, or -1.
int digit_value(char c, int base) {
  int d = -1;
  if (c >= '0' && c <= '9') {
    d = c - '0';
  } else if (c >= 'a' && c <= 'f') {
    d = c - 'a' + 10;
  } else if (c >= 'A' && c <= 'F') {
    d = c - 'A' + 10;
  }
  return d < base ? d : -1;
}

// Reads the base prefix; "0x" counts as hexadecimal only when a hexadecimal digit follows,
// so that "0x" alone reads as the number 0.
int read_base(const char** text) {
  const char* p = *text;
  // The tests run left to right, so p[2] is read only after an x was found and never lies beyond
  // the terminator.
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && digit_value(p[2], 16) >= 0) {
    *text = p + 2;
    return 16;
  }
  // The leading 0 is not skipped: it counts as an octal digit, so "0" alone still yields a number.
  return p[0] == '0' ? 8 : 10;
}

}  // namespace

gx_value_result gx_parse_int(const char* text, int16_t* value) {
  const char* p = text;
  while (is_blank(*p)) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  int base = read_base(&p);

  // Accumulation stops growing once past the 16-bit range, so any number of digits is safe.
  long magnitude = 0;
  bool any_digit = false;
  for (int d = digit_value(*p, base); d >= 0; d = digit_value(*++p, base)) {
    any_digit = true;
    // The limit lets 32768 itself through, which -32768 needs. With 99999 the magnitude goes from
    // 9999 to 99999 and then stays, while the remaining digits are still read.
    if (magnitude <= 32768) magnitude = magnitude * base + d;
  }
  if (!any_digit) return GX_VALUE_ABSENT;
  long result = negative ? -magnitude : magnitude;
  if (result < INT16_MIN || result > INT16_MAX) return GX_VALUE_REFUSED;
  *value = static_cast<int16_t>(result);
  return GX_VALUE_STORED;
}

gx_value_result gx_store_text(const char* text, char* buffer, size_t size) {
  size_t length = std::strlen(text);
  // Equal lengths are refused because the terminator needs a byte too: a size of 8 takes 7
  // characters, and a size of 0 takes nothing.
  if (buffer == nullptr || length >= size) return GX_VALUE_REFUSED;
  std::memcpy(buffer, text, length + 1);
  return GX_VALUE_STORED;
}

int gx_store_value(const char* program, char letter, const char* rest, args_entry* entry) {
  switch (entry->argtype & ARG_TYPE_MASK) {
    case ARG_INT:
      // An absent number passes as well, so a bare letter keeps the target's value without a
      // message.
      if (gx_parse_int(rest, entry->target.number) != GX_VALUE_REFUSED) return 0;
      std::fprintf(stderr, "%s: value out of range (-32768 to 32767): -%s%s\n",
                   gx_shown(program).c_str(), gx_shown_letter(letter).c_str(),
                   gx_shown(rest).c_str());
      return 1;
    case ARG_STRING:
      if (gx_store_text(rest, entry->target.text, entry->target_size) == GX_VALUE_STORED) return 0;
      std::fprintf(stderr, "%s: value too long (at most %zu characters): -%s%s\n",
                   gx_shown(program).c_str(), entry->target_size > 0 ? entry->target_size - 1 : 0,
                   gx_shown_letter(letter).c_str(), gx_shown(rest).c_str());
      return 1;
    // With nothing after the letter, the terminator is stored, so the target becomes 0.
    case ARG_CHAR:
      *entry->target.character = rest[0];
      return 0;
    default:
      return 0;
  }
}
