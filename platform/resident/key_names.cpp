// Key names into byte sequences. <term.h> defines a macro for every capability name, so it stays
// in this file.
#include "platform/resident/key_names.h"

#include <curses.h>
#include <term.h>

#include <algorithm>
#include <cstdlib>

namespace resident {

namespace {

constexpr int kFunctionKeys = 12;

// What terminals send for F1-F12 besides their terminfo entry's: xterm's SS3 forms for F1-F4,
// the VT220 forms, and the Linux console's F1-F5.
const char* const kCommonFunctionKeys[kFunctionKeys][3] = {
    {"\x1bOP", "\x1b[11~", "\x1b[[A"}, {"\x1bOQ", "\x1b[12~", "\x1b[[B"},
    {"\x1bOR", "\x1b[13~", "\x1b[[C"}, {"\x1bOS", "\x1b[14~", "\x1b[[D"},
    {"\x1b[15~", "\x1b[[E", nullptr},  {"\x1b[17~", nullptr, nullptr},
    {"\x1b[18~", nullptr, nullptr},    {"\x1b[19~", nullptr, nullptr},
    {"\x1b[20~", nullptr, nullptr},    {"\x1b[21~", nullptr, nullptr},
    {"\x1b[23~", nullptr, nullptr},    {"\x1b[24~", nullptr, nullptr},
};

// kf1-kf12 of the terminal's own entry, or "" where it has none.
std::string terminfo_key(const char* term, int number) {
  if (term == nullptr || *term == '\0') return {};
  TERMINAL* before = cur_term;
  int status = 0;
  std::string found;
  if (setupterm(term, -1, &status) == OK) {
    const std::string capability = "kf" + std::to_string(number);
    const char* value = tigetstr(capability.c_str());
    if (value != nullptr && value != reinterpret_cast<const char*>(-1)) found = value;
    del_curterm(cur_term);
  }
  set_curterm(before);
  return found;
}

void add(std::vector<std::string>* sequences, const std::string& sequence) {
  if (sequence.empty()) return;
  if (std::find(sequences->begin(), sequences->end(), sequence) == sequences->end()) {
    sequences->push_back(sequence);
  }
}

// "C-a" to Ctrl+A's byte: the letters (either case), @ [ \ ] ^ _ ? and Space.
bool control_byte(const std::string& rest, char* byte) {
  if (rest == "Space") {
    *byte = 0;
    return true;
  }
  if (rest.size() != 1) return false;
  const char c = rest[0];
  if (c == '?') {
    *byte = 0x7F;
    return true;
  }
  if ((c >= 'a' && c <= 'z') || (c >= '@' && c <= '_')) {
    *byte = static_cast<char>((c >= 'a' ? c - 'a' + 'A' : c) & 0x1F);
    return true;
  }
  return false;
}

// The key's bytes without the Meta prefix: a control key or one printable character.
bool plain_key(const std::string& name, std::string* bytes) {
  char byte = 0;
  if (name.rfind("C-", 0) == 0 && control_byte(name.substr(2), &byte)) {
    *bytes = std::string(1, byte);
    return true;
  }
  if (name == "Space") {
    *bytes = " ";
    return true;
  }
  if (name.size() == 1 && name[0] > ' ' && name[0] < 0x7F) {
    *bytes = name;
    return true;
  }
  return false;
}

// The keys whose byte a control key shares: the terminal sends Ctrl+M as Enter, and so on, so
// the pop-up key would take the other key from the program too.
struct SharedByte {
  char byte;
  const char* key;
};
constexpr SharedByte kSharedBytes[] = {
    {'\r', "Enter"}, {'\t', "Tab"}, {'\x1b', "Esc"}, {'\b', "Backspace"}};

const char* key_sharing(const std::string& bytes) {
  for (const SharedByte& shared : kSharedBytes) {
    if (bytes.size() == 1 && bytes[0] == shared.byte) return shared.key;
  }
  return nullptr;
}

// The kitty keyboard protocol's report of a key with Alt or Ctrl (CSI code;modifiers u).
constexpr int kKittyAlt = 3;
constexpr int kKittyCtrl = 5;

std::string kitty_report(char key, int modifiers) {
  return "\x1b[" + std::to_string(static_cast<unsigned char>(key)) + ";" +
         std::to_string(modifiers) + "u";
}

int function_key_number(const std::string& name) {
  if (name.size() < 2 || name.size() > 3 || (name[0] != 'F' && name[0] != 'f')) return 0;
  int number = 0;
  for (size_t i = 1; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return 0;
    number = number * 10 + (name[i] - '0');
  }
  return number >= 1 && number <= kFunctionKeys && name[1] != '0' ? number : 0;
}

}  // namespace

bool key_sequences(const std::string& name, const char* term, std::vector<std::string>* sequences,
                   std::string* why) {
  sequences->clear();
  if (const int number = function_key_number(name)) {
    add(sequences, terminfo_key(term, number));
    for (const char* form : kCommonFunctionKeys[number - 1]) {
      if (form != nullptr) add(sequences, form);
    }
    return true;
  }
  std::string bytes;
  if (name.rfind("M-", 0) == 0 && plain_key(name.substr(2), &bytes)) {
    if (bytes == "[" || bytes == "O") {
      *why = "the key " + name + " begins the terminal's own sequences (arrows, function keys)";
      return false;
    }
    add(sequences, "\x1b" + bytes);
    // (A capital comes with Shift and its small letter's code: left to the Esc form.)
    const char c = bytes[0];
    if (c > ' ' && c < 0x7F && !(c >= 'A' && c <= 'Z')) add(sequences, kitty_report(c, kKittyAlt));
    return true;
  }
  if (name.rfind("M-", 0) != 0 && name != "Space" && name.size() > 1 && plain_key(name, &bytes)) {
    if (const char* other = key_sharing(bytes)) {
      *why = "the key " + name + " sends the same byte as " + other + "; choose another";
      return false;
    }
    add(sequences, bytes);
    const char letter = static_cast<char>(bytes[0] + 'a' - 1);
    if (letter >= 'a' && letter <= 'z') add(sequences, kitty_report(letter, kKittyCtrl));
    return true;
  }
  *why = "the key " + name + " is none of F1-F12, C-x and M-x";
  return false;
}

KeyModes key_modes(const std::string& name, const char* term) {
  if (name.rfind("M-", 0) != 0 || term == nullptr || std::string(term).rfind("xterm", 0) != 0) {
    return {};
  }
  // xterm's metaSendsEscape (mode 1036), its own setting saved first and restored at the end.
  return {"\x1b[?1036s\x1b[?1036h", "\x1b[?1036r"};
}

}  // namespace resident
