// Terminal keys to BIOS keystroke words.
#include "platform/term/key_decoder.h"

#include <termkey.h>

#include <iterator>

#include "platform/pc/keyboard_layout.h"
#include "platform/pc/pc.h"
#include "platform/term/cp437.h"

namespace tty {

namespace {

// A lone Esc is told from the start of a sequence by this pause (libtermkey's default is 50 ms).
constexpr int kEscapeWaitMs = 25;

uint8_t shift_bits_of(int modifiers) {
  uint8_t bits = 0;
  if (modifiers & TERMKEY_KEYMOD_SHIFT) bits |= pc::kLeftShift;
  if (modifiers & TERMKEY_KEYMOD_CTRL) bits |= pc::kCtrl;
  if (modifiers & TERMKEY_KEYMOD_ALT) bits |= pc::kAlt;
  return bits;
}

bool set(pc::KeyEvent* event, uint16_t word, uint8_t bits) {
  *event = pc::KeyEvent{word, bits};
  return true;
}

// Alt and Ctrl with a key give the words of the keyboard layout's tables; Alt wins, as in the
// BIOS. Ctrl+C, Ctrl+Z and Ctrl+\ are keys like the others.
bool character_key(long codepoint, int modifiers, pc::KeyEvent* event) {
  const uint8_t bits = shift_bits_of(modifiers);
  const bool ascii = codepoint > 0 && codepoint < 0x80;
  if (modifiers & (TERMKEY_KEYMOD_ALT | TERMKEY_KEYMOD_CTRL)) {
    if (!ascii) return false;
    const unsigned char c = static_cast<unsigned char>(codepoint);
    const uint16_t w =
        (modifiers & TERMKEY_KEYMOD_ALT) ? pc::alt_key_word(c) : pc::ctrl_key_word(c);
    return w != 0 && set(event, w, bits);
  }
  if (codepoint >= 0x20 && codepoint < 0x7F) {
    uint8_t layout_bits = 0;
    const uint16_t w = pc::key_word_for_char(static_cast<unsigned char>(codepoint), &layout_bits);
    return w != 0 && set(event, w, static_cast<uint8_t>(bits | layout_bits));
  }
  // A character beyond ASCII that code page 437 has comes as the PC's Alt+keypad entry gives it.
  const int byte = codepoint > 0 ? cp437_from_unicode(static_cast<char32_t>(codepoint)) : -1;
  if (byte < 0x80) return false;
  return set(event, pc::make_word(0, static_cast<uint8_t>(byte)), bits);
}

struct GreyKey {
  TermKeySym sym;
  uint16_t word;
};

constexpr GreyKey kGreyKeys[] = {
    {TERMKEY_SYM_HOME, pc::kKeyHome},   {TERMKEY_SYM_FIND, pc::kKeyHome},
    {TERMKEY_SYM_END, pc::kKeyEnd},     {TERMKEY_SYM_SELECT, pc::kKeyEnd},
    {TERMKEY_SYM_UP, pc::kKeyUp},       {TERMKEY_SYM_DOWN, pc::kKeyDown},
    {TERMKEY_SYM_LEFT, pc::kKeyLeft},   {TERMKEY_SYM_RIGHT, pc::kKeyRight},
    {TERMKEY_SYM_PAGEUP, pc::kKeyPgUp}, {TERMKEY_SYM_PAGEDOWN, pc::kKeyPgDn},
    {TERMKEY_SYM_INSERT, pc::kKeyIns},  {TERMKEY_SYM_DELETE, pc::kKeyDel},
};

// The keypad's keys by what they type with Num Lock; the keyboard layout has their words.
struct PadKey {
  TermKeySym sym;
  char key;
};

constexpr PadKey kPadKeys[] = {
    {TERMKEY_SYM_KP0, '0'},
    {TERMKEY_SYM_KP1, '1'},
    {TERMKEY_SYM_KP2, '2'},
    {TERMKEY_SYM_KP3, '3'},
    {TERMKEY_SYM_KP4, '4'},
    {TERMKEY_SYM_KP5, '5'},
    {TERMKEY_SYM_KP6, '6'},
    {TERMKEY_SYM_KP7, '7'},
    {TERMKEY_SYM_KP8, '8'},
    {TERMKEY_SYM_KP9, '9'},
    {TERMKEY_SYM_KPPERIOD, '.'},
    {TERMKEY_SYM_BEGIN, '5'},  // keypad 5 as xterm sends it without application mode
    {TERMKEY_SYM_KPENTER, '\r'},
    {TERMKEY_SYM_KPPLUS, '+'},
    {TERMKEY_SYM_KPMINUS, '-'},
    {TERMKEY_SYM_KPMULT, '*'},
    {TERMKEY_SYM_KPDIV, '/'},
    {TERMKEY_SYM_KPCOMMA, ','},
    {TERMKEY_SYM_KPEQUALS, '='},
};

// The keypad's digits and point are characters with Num Lock, and Shift turns it round for the
// key.
bool pad_key(const PadKey& key, bool num_lock, int modifiers, pc::KeyEvent* event) {
  const bool shifted = (modifiers & TERMKEY_KEYMOD_SHIFT) != 0;
  const uint16_t w = pc::keypad_key_word(key.key, num_lock != shifted);
  return w != 0 && set(event, w, shift_bits_of(modifiers));
}

bool symbol_key(TermKeySym sym, int modifiers, bool num_lock, pc::KeyEvent* event) {
  const uint8_t bits = shift_bits_of(modifiers);
  const bool ctrl = (modifiers & TERMKEY_KEYMOD_CTRL) != 0;
  switch (sym) {
    case TERMKEY_SYM_BACKSPACE:
    case TERMKEY_SYM_DEL:
      return set(event, ctrl ? pc::kKeyCtrlBackspace : pc::kKeyBackspace, bits);
    case TERMKEY_SYM_TAB:
      return set(event, (modifiers & TERMKEY_KEYMOD_SHIFT) ? pc::kKeyShiftTab : pc::kKeyTab, bits);
    case TERMKEY_SYM_ENTER:
      return set(event, ctrl ? pc::kKeyCtrlEnter : pc::kKeyEnter, bits);
    case TERMKEY_SYM_ESCAPE:
      return set(event, pc::kKeyEsc, bits);
    case TERMKEY_SYM_SPACE:
      return set(event, pc::kKeySpace, bits);
    default:
      break;
  }
  for (const GreyKey& key : kGreyKeys) {
    if (key.sym == sym)
      return set(event, ctrl ? pc::ctrl_cursor_key_word(key.word) : key.word, bits);
  }
  for (const PadKey& key : kPadKeys) {
    if (key.sym == sym) return pad_key(key, num_lock, modifiers, event);
  }
  return false;
}

// F1-F10, and with Shift, Ctrl or Alt their other rows of words. Terminfo names the modified
// function keys F13 and up, twelve to each set of modifiers.
bool function_key(int number, int modifiers, pc::KeyEvent* event) {
  static constexpr int kSetModifiers[] = {0,
                                          TERMKEY_KEYMOD_SHIFT,
                                          TERMKEY_KEYMOD_CTRL,
                                          TERMKEY_KEYMOD_CTRL | TERMKEY_KEYMOD_SHIFT,
                                          TERMKEY_KEYMOD_ALT,
                                          TERMKEY_KEYMOD_ALT | TERMKEY_KEYMOD_SHIFT};
  if (number < 1 || number > 72) return false;
  modifiers |= kSetModifiers[(number - 1) / 12];
  const uint8_t bits = shift_bits_of(modifiers);
  const uint16_t w = pc::function_key_word((number - 1) % 12 + 1, bits);
  return w != 0 && set(event, w, bits);
}

// The kitty keyboard protocol reports the keypad's keys by codes of their own (57399 keypad 0
// and on), each the key whatever the terminal's Num Lock: the emulated Num Lock decides what
// they type, as for the keypad's own sequences. The cursor keys of the keypad are its digits.
constexpr int kKittyKeypadFirst = 57399;
constexpr TermKeySym kKittyKeypad[] = {
    TERMKEY_SYM_KP0,      TERMKEY_SYM_KP1,     TERMKEY_SYM_KP2,      TERMKEY_SYM_KP3,
    TERMKEY_SYM_KP4,      TERMKEY_SYM_KP5,     TERMKEY_SYM_KP6,      TERMKEY_SYM_KP7,
    TERMKEY_SYM_KP8,      TERMKEY_SYM_KP9,     TERMKEY_SYM_KPPERIOD, TERMKEY_SYM_KPDIV,
    TERMKEY_SYM_KPMULT,   TERMKEY_SYM_KPMINUS, TERMKEY_SYM_KPPLUS,   TERMKEY_SYM_KPENTER,
    TERMKEY_SYM_KPEQUALS, TERMKEY_SYM_KPCOMMA,
    TERMKEY_SYM_KP4,       // Left
    TERMKEY_SYM_KP6,       // Right
    TERMKEY_SYM_KP8,       // Up
    TERMKEY_SYM_KP2,       // Down
    TERMKEY_SYM_KP9,       // PgUp
    TERMKEY_SYM_KP3,       // PgDn
    TERMKEY_SYM_KP7,       // Home
    TERMKEY_SYM_KP1,       // End
    TERMKEY_SYM_KP0,       // Ins
    TERMKEY_SYM_KPPERIOD,  // Del
    TERMKEY_SYM_KP5,       // Begin
};

bool kitty_keypad_key(long codepoint, int modifiers, bool num_lock, pc::KeyEvent* event) {
  const long index = codepoint - kKittyKeypadFirst;
  if (index < 0 || index >= static_cast<long>(std::size(kKittyKeypad))) return false;
  return symbol_key(kKittyKeypad[index], modifiers, num_lock, event);
}

}  // namespace

bool bios_key(const TermKeyKey& key, bool num_lock, pc::KeyEvent* event) {
  // Modifier bits beyond Shift, Alt and Ctrl: not a key but a late cursor report (CSI row;col R
  // reads as F3 with the column as its modifiers).
  constexpr int kKnownModifiers = TERMKEY_KEYMOD_SHIFT | TERMKEY_KEYMOD_ALT | TERMKEY_KEYMOD_CTRL;
  if (key.modifiers & ~kKnownModifiers) return false;
  switch (key.type) {
    case TERMKEY_TYPE_UNICODE:
      return kitty_keypad_key(key.code.codepoint, key.modifiers, num_lock, event) ||
             character_key(key.code.codepoint, key.modifiers, event);
    case TERMKEY_TYPE_KEYSYM:
      return symbol_key(key.code.sym, key.modifiers, num_lock, event);
    case TERMKEY_TYPE_FUNCTION:
      return function_key(key.code.number, key.modifiers, event);
    default:
      return false;
  }
}

KeyDecoder::KeyDecoder(const char* terminal_type) {
  termkey_ = termkey_new_abstract(terminal_type ? terminal_type : "xterm",
                                  TERMKEY_FLAG_UTF8 | TERMKEY_FLAG_NOTERMIOS);
  if (termkey_) termkey_set_waittime(termkey_, kEscapeWaitMs);
}

KeyDecoder::~KeyDecoder() {
  if (termkey_) termkey_destroy(termkey_);
}

void KeyDecoder::push(const char* bytes, size_t length) {
  tokens_.push(bytes, length);
}

namespace {

// A printable ASCII character is the key libtermkey would make of it, without its round trip:
// a paste is mostly these.
bool plain_character(const KeyToken& token) {
  const unsigned char c = static_cast<unsigned char>(token.bytes[0]);
  return token.length == 1 && !token.alt && c > 0x20 && c < 0x7F;
}

}  // namespace

// libtermkey's buffer is empty before each token and is emptied by it: it never sees two keys'
// bytes at once, so nothing it reads can join them.
void KeyDecoder::decode(const KeyToken& token, bool num_lock) {
  pc::KeyEvent event{};
  if (plain_character(token)) {
    TermKeyKey key{};
    key.type = TERMKEY_TYPE_UNICODE;
    key.code.codepoint = static_cast<unsigned char>(token.bytes[0]);
    if (bios_key(key, num_lock, &event)) ready_.push_back(event);
    return;
  }
  termkey_push_bytes(termkey_, token.bytes.data(), token.length);
  TermKeyKey key{};
  while (termkey_getkey_force(termkey_, &key) == TERMKEY_RES_KEY) {
    if (token.alt) key.modifiers |= TERMKEY_KEYMOD_ALT;
    if (bios_key(key, num_lock, &event)) ready_.push_back(event);
  }
}

KeyDecoder::Result KeyDecoder::next(bool num_lock, bool force, pc::KeyEvent* event) {
  if (!termkey_) return Result::none;
  while (ready_.empty()) {
    KeyToken token;
    switch (tokens_.next(force, &token)) {
      case KeyTokens::Next::token:
        decode(token, num_lock);
        break;
      case KeyTokens::Next::unfinished:
        return Result::again;
      case KeyTokens::Next::none:
        return Result::none;
    }
  }
  *event = ready_.front();
  ready_.pop_front();
  return Result::key;
}

int KeyDecoder::wait_ms() const {
  return termkey_ ? termkey_get_waittime(termkey_) : 0;
}

bool KeyDecoder::has_pending() const {
  return !ready_.empty() || tokens_.pending();
}

}  // namespace tty
