// The stream guard in front of libvterm.
#include "platform/resident/vterm_guard.h"

#include <cstring>
#include <vector>

namespace resident {

namespace {

constexpr unsigned char kEsc = 0x1B;
constexpr unsigned char kCan = 0x18, kSub = 0x1A;  // end any sequence, as on a terminal
constexpr unsigned char kC2 = 0xC2;                // the first byte of U+0080 to U+00BF in UTF-8
bool c1_second(char byte) {
  const unsigned char c = static_cast<unsigned char>(byte);
  return c >= 0x80 && c <= 0x9F;
}
// In place of a sequence left out: its Esc would have ended a string (a title) that it stood
// in, and a string terminator (ST) does so too, and nothing else.
constexpr char kInPlaceOfOne[] = "\x1b\\";

bool intermediate(unsigned char byte) {
  return byte >= 0x20 && byte <= 0x2F;
}
bool final_byte(unsigned char byte) {
  return byte >= 0x40 && byte <= 0x7E;
}
bool leader(unsigned char byte) {
  return byte >= 0x3C && byte <= 0x3F;
}
bool parameter(unsigned char byte) {
  return (byte >= '0' && byte <= '9') || byte == ';' || byte == ':';
}
// A control (or Del) inside a sequence: libvterm acts on it there and the sequence goes on.
bool inner_control(unsigned char byte) {
  return (byte < 0x20 && byte != kEsc && byte != kCan && byte != kSub) || byte == 0x7F;
}

// The parts of a control sequence's body, as libvterm reads it: leader bytes, then the
// arguments (numbers joined by ; and, within an argument, by :), then the rest (intermediates).
struct Body {
  std::string leader, rest;
  std::vector<std::string> fields;  // the arguments between semicolons, numbers capped
  int arguments = 0;                // as libvterm counts them: every ; and : adds one
  bool capped = false;              // a number was larger than the guard lets through
};

// Every run of digits larger than kMaxNumber written as kMaxNumber; leading zeros go.
std::string capped_field(const std::string& field, bool* capped) {
  std::string out;
  for (size_t i = 0; i < field.size();) {
    if (field[i] < '0' || field[i] > '9') {
      out += field[i++];
      continue;
    }
    long value = 0;
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
      if (value <= VtermGuard::kMaxNumber) value = value * 10 + (field[i] - '0');
    }
    if (value > VtermGuard::kMaxNumber) {
      value = VtermGuard::kMaxNumber;
      *capped = true;
    }
    out += std::to_string(value);
  }
  return out;
}

Body parse_body(const std::string& body) {
  Body parsed;
  size_t i = 0;
  while (i < body.size() && leader(static_cast<unsigned char>(body[i]))) parsed.leader += body[i++];
  const size_t start = i;
  while (i < body.size() && parameter(static_cast<unsigned char>(body[i]))) ++i;
  parsed.rest = body.substr(i);
  const std::string arguments = body.substr(start, i - start);
  parsed.arguments = 1;
  size_t field_start = 0;
  for (size_t j = 0; j <= arguments.size(); ++j) {
    if (j < arguments.size() && arguments[j] == ':') ++parsed.arguments;
    if (j == arguments.size() || arguments[j] == ';') {
      parsed.fields.push_back(
          capped_field(arguments.substr(field_start, j - field_start), &parsed.capped));
      if (j < arguments.size()) ++parsed.arguments;
      field_start = j + 1;
    }
  }
  return parsed;
}

int arguments_of(const std::string& field) {
  int count = 1;
  for (const char c : field) count += c == ':';
  return count;
}

// A field's first `count` arguments (parts between colons).
std::string first_arguments(const std::string& field, int count) {
  size_t end = 0;
  for (int seen = 0; end < field.size(); ++end) {
    if (field[end] == ':' && ++seen == count) break;
  }
  return field.substr(0, end);
}

// How many fields from `at` belong together: a colour given as 38;5;n or 38;2;r;g;b (48 and 58
// alike) is one item of the looks; any other field, one with colons included, is one alone.
size_t look_item_length(const std::vector<std::string>& fields, size_t at) {
  const std::string& field = fields[at];
  if ((field == "38" || field == "48" || field == "58") && at + 1 < fields.size()) {
    const size_t wanted = fields[at + 1] == "5" ? 3 : fields[at + 1] == "2" ? 5 : 1;
    return std::min(wanted, fields.size() - at);
  }
  return 1;
}

// The items of a list, each as one sequence's arguments, gathered into as few sequences of at
// most kMaxArguments as they fit in.
void append_in_sequences(const std::string& introducer, const Body& body, char final, bool looks,
                         std::string* out) {
  std::string arguments;
  int count = 0;
  const auto flush = [&] {
    if (count == 0) return;
    *out += introducer + body.leader + arguments + final;
    arguments.clear();
    count = 0;
  };
  for (size_t i = 0; i < body.fields.size();) {
    const size_t length = looks ? look_item_length(body.fields, i) : 1;
    std::string item;
    int item_count = 0;
    // An item too long for one sequence (a field of colons) keeps what fits.
    for (size_t j = i; j < i + length && item_count < VtermGuard::kMaxArguments; ++j) {
      const std::string field =
          first_arguments(body.fields[j], VtermGuard::kMaxArguments - item_count);
      item += (j > i ? ";" : "") + field;
      item_count += arguments_of(field);
    }
    i += length;
    if (count + item_count > VtermGuard::kMaxArguments) flush();
    arguments += (count > 0 ? ";" : "") + item;
    count += item_count;
  }
  flush();
}

// The first kMaxArguments arguments, the rest left out.
void append_cut(const std::string& introducer, const Body& body, char final, std::string* out) {
  std::string arguments;
  int count = 0;
  for (size_t i = 0; i < body.fields.size() && count < VtermGuard::kMaxArguments; ++i) {
    const std::string field = first_arguments(body.fields[i], VtermGuard::kMaxArguments - count);
    arguments += (i > 0 ? ";" : "") + field;
    count += arguments_of(field);
  }
  *out += introducer + body.leader + arguments + body.rest + final;
}

// A repeat (REP, CSI n b) of nothing: libvterm repeats its last character by that character's
// width, and before any character, or after one of no width, it loops for ever. It is let
// through right after a character of plain ASCII (as a program writes it: ncurses sends the
// character, then the repeat), and dropped anywhere else.
bool repeat(const std::string& sequence, size_t introducer) {
  // An Esc's intermediates before the [ do not keep libvterm from taking it as one.
  if (sequence.back() != 'b') return false;
  for (size_t i = introducer; i + 1 < sequence.size(); ++i) {
    if (!parameter(static_cast<unsigned char>(sequence[i]))) return false;
  }
  return true;
}

}  // namespace

void append_guarded_csi(const std::string& sequence, size_t introducer, std::string* out) {
  const char final = sequence.back();
  const Body body = parse_body(sequence.substr(introducer, sequence.size() - introducer - 1));
  if (body.arguments <= VtermGuard::kMaxArguments && !body.capped) {
    *out += sequence;
    return;
  }
  // Anything but intermediates after the arguments makes the sequence one that libvterm does
  // nothing with: nothing of it is lost when it is left out.
  for (const char c : body.rest) {
    if (!intermediate(static_cast<unsigned char>(c))) {
      *out += kInPlaceOfOne;
      return;
    }
  }
  const std::string start = sequence.substr(0, introducer);
  const bool plain = introducer == 2 && body.rest.empty();
  if (plain && body.leader.empty() && final == 'm') {
    append_in_sequences(start, body, final, true, out);
  } else if (plain && (body.leader.empty() || body.leader == "?") &&
             (final == 'h' || final == 'l')) {
    append_in_sequences(start, body, final, false, out);
  } else {
    append_cut(start, body, final, out);
  }
}

void VtermGuard::feed(const char* bytes, size_t length, std::string* out) {
  for (size_t i = 0; i < length;) {
    const size_t before = out->size();
    if (state_ == State::text) {
      i += take_text(bytes + i, length - i, out);
      if (out->size() > before) note_text(out->data() + before, out->size() - before);
      if (state_ == State::escape) in_string_ = false;  // an Esc ends any string
      continue;
    }
    const unsigned char byte = static_cast<unsigned char>(bytes[i++]);
    if (state_ == State::escape) {
      take_escape(byte, out);
    } else if (state_ == State::csi) {
      take_csi(byte, out);
    } else if (state_ == State::dcs) {
      take_dcs(byte, out);
    } else {
      take_discarded(byte, out);
    }
    if (out->size() > before) after_ascii_ = false;
  }
}

// Whether the text just sent ends in a character of plain ASCII that libvterm printed: the text
// of a string (a title) is no character on the screen, up to the Bel, Can or Sub that ends it.
void VtermGuard::note_text(const char* text, size_t length) {
  size_t start = 0;
  if (in_string_) {
    while (start < length && text[start] != 0x07 && text[start] != kCan && text[start] != kSub) {
      ++start;
    }
    if (start == length) {
      after_ascii_ = false;
      return;
    }
    in_string_ = false;
    ++start;
  }
  after_ascii_ = start < length && text[length - 1] >= 0x20 && text[length - 1] <= 0x7E;
}

// Text goes out as it stands up to the next Esc, which is held.
size_t VtermGuard::take_text(const char* bytes, size_t length, std::string* out) {
  const void* esc = std::memchr(bytes, kEsc, length);
  const size_t before =
      esc == nullptr ? length : static_cast<size_t>(static_cast<const char*>(esc) - bytes);
  append_without_c1(bytes, before, out);
  if (esc == nullptr) return length;
  held_.assign(1, static_cast<char>(kEsc));
  state_ = State::escape;
  return before + 1;
}

// A byte sent on by itself: from 80h on, libvterm's decoder takes it as text.
void VtermGuard::append_byte(unsigned char byte, std::string* out) {
  const char c = static_cast<char>(byte);
  append_without_c1(&c, 1, out);
}

// The C1 controls written as UTF-8 characters (U+0080 to U+009F) are no text: libvterm gives
// them a width of -1, and in insert mode moves a negative count of cells (out of bounds) for
// one. They are left out, as a terminal shows nothing for them. Their first byte (C2h) waits
// for the next byte of text, since libvterm's decoder joins the two over controls and over
// whole sequences between them.
void VtermGuard::append_without_c1(const char* bytes, size_t length, std::string* out) {
  size_t i = 0;
  while (i < length) {
    if (held_c2_) {
      while (i < length && (static_cast<unsigned char>(bytes[i]) < 0x20 || bytes[i] == 0x7F)) {
        *out += bytes[i++];
      }
      if (i == length) return;
      held_c2_ = false;
      if (c1_second(bytes[i])) {
        ++i;
        continue;
      }
      *out += static_cast<char>(kC2);
    }
    const void* found = std::memchr(bytes + i, kC2, length - i);
    const size_t at =
        found == nullptr ? length : static_cast<size_t>(static_cast<const char*>(found) - bytes);
    out->append(bytes + i, at - i);
    if (found == nullptr) return;
    held_c2_ = true;
    i = at + 1;
  }
}

// libvterm begins a control sequence at an Esc's [, and a DCS string at its P, even after
// intermediates (Esc ( [, Esc . P) and bytes from 80h on, which it passes over there.
void VtermGuard::take_escape(unsigned char byte, std::string* out) {
  if (byte == '[') {
    held_ += static_cast<char>(byte);
    introducer_ = held_.size();
    state_ = State::csi;
  } else if (byte == 'P') {
    held_.clear();
    state_ = State::dcs;
  } else if (intermediate(byte)) {
    // libvterm keeps a few and passes over the rest, the Esc still open.
    if (held_.size() < kMaxHeld) held_ += static_cast<char>(byte);
  } else if (inner_control(byte) || byte >= 0x80) {
    append_byte(byte, out);
  } else if (byte == kEsc) {
    // A new Esc drops the one before, in libvterm too; sent on, that one would stay open there
    // if what this one begins is left out.
    held_.assign(1, static_cast<char>(kEsc));
  } else {
    *out += held_;
    *out += static_cast<char>(byte);
    held_.clear();
    state_ = State::text;
    // An OSC, SOS, PM or APC string: what follows is its text, not the screen's.
    in_string_ = std::strchr("]X^_", static_cast<char>(byte)) != nullptr;
  }
}

void VtermGuard::take_csi(unsigned char byte, std::string* out) {
  if (final_byte(byte)) {
    held_ += static_cast<char>(byte);
    if (after_ascii_ || !repeat(held_, introducer_)) {
      append_guarded_csi(held_, introducer_, out);
    } else {
      *out += kInPlaceOfOne;
    }
    held_.clear();
    state_ = State::text;
  } else if (byte >= 0x20 && byte <= 0x3F) {
    held_ += static_cast<char>(byte);
    if (held_.size() > kMaxHeld) {
      *out += kInPlaceOfOne;
      held_.clear();
      state_ = State::discarding;
    }
  } else if (inner_control(byte)) {
    *out += static_cast<char>(byte);
  } else {
    // An Esc, a Can or a Sub ends the sequence unfinished, and a byte from 80h on ends it as
    // one libvterm does nothing with: the part held has no effect and is left out.
    held_.clear();
    state_ = State::text;
    if (byte == kEsc) {
      held_.assign(1, static_cast<char>(kEsc));
      state_ = State::escape;
    } else {
      if (byte >= 0x80) *out += kInPlaceOfOne;
      append_byte(byte, out);
    }
  }
}

void VtermGuard::take_discarded(unsigned char byte, std::string* out) {
  if (final_byte(byte)) {
    state_ = State::text;
  } else if (byte == kEsc) {
    held_.assign(1, static_cast<char>(kEsc));
    state_ = State::escape;
  } else if (byte == kCan || byte == kSub || byte >= 0x80) {
    append_byte(byte, out);
    state_ = State::text;
  } else if (inner_control(byte)) {
    *out += static_cast<char>(byte);
  }
}

// libvterm ends a string at a Bel or an Esc (the Esc \ of its end, or any other sequence), and
// leaves it at a Can or a Sub; it acts on other controls inside it.
void VtermGuard::take_dcs(unsigned char byte, std::string* out) {
  if (byte == kEsc) {
    held_.assign(1, static_cast<char>(kEsc));
    state_ = State::escape;
  } else if (byte == kCan || byte == kSub) {
    *out += static_cast<char>(byte);
    state_ = State::text;
  } else if (byte == 0x07) {
    state_ = State::text;
  } else if (byte < 0x20) {
    *out += static_cast<char>(byte);
  }
}

}  // namespace resident
