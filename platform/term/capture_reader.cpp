// The capture's state machine.
#include "platform/term/capture_reader.h"

#include <algorithm>

#include "platform/term/cp437.h"

namespace tty {

namespace {

// Turns captured terminal text into a stream of positioned characters with their looks, handed to
// a callback one by one. CaptureParser takes plain text a character at a time through ground(),
// and feeds the bytes of a sequence singly to the handler for the current state. SGR sequences
// change the one current look and charset escapes choose how later letters are drawn, while
// print() reads both position and look and then moves the column. Each handler leaves the state
// the next byte needs, so a sequence cut off by the end of the text simply has no effect.
constexpr unsigned char kEsc = 0x1B, kBel = 0x07, kCan = 0x18, kSub = 0x1A;
constexpr unsigned char kShiftOut = 0x0E, kShiftIn = 0x0F;
// A sequence longer than this is still read to its end; the parameters beyond are dropped.
constexpr int kMaxParams = 32, kMaxSubParams = 8;
// The clamp after each digit keeps the next step inside an int: 65535 * 10 + 9 is 655359.
constexpr int kMaxValue = 65535;
// Negative, so that an empty field stays distinct from a written 0; value() also returns it for a
// field that does not exist.
constexpr int kOmitted = -1;
// The column limit keeps column_ from growing towards int overflow on one endless row.
constexpr int kTabStop = 8, kMaxColumn = 1 << 20;

// The DEC special graphics set's characters for 5Fh-7Eh.
constexpr char32_t kDecGraphics[32] = {
    U'\u00a0', U'\u25c6', U'\u2592', U'\u2409', U'\u240c', U'\u240d', U'\u240a', U'\u00b0',
    U'\u00b1', U'\u2424', U'\u240b', U'\u2518', U'\u2510', U'\u250c', U'\u2514', U'\u253c',
    U'\u23ba', U'\u23bb', U'\u2500', U'\u23bc', U'\u23bd', U'\u251c', U'\u2524', U'\u2534',
    U'\u252c', U'\u2502', U'\u2264', U'\u2265', U'\u03c0', U'\u2260', U'\u00a3', U'\u00b7',
};

// csi_ignore reads a malformed control sequence to its final byte as csi does, but nothing is
// dispatched from it.
enum class State { ground, escape, escape_intermediate, csi, csi_ignore, string, string_escape };

class CaptureParser {
 public:
  explicit CaptureParser(const std::function<void(const CapturedChar&)>& visit) : visit_(visit) {}
  void run(std::string_view text);

 private:
  void ground(std::string_view text, size_t& i);
  void ground_control(unsigned char byte);
  void c1_control(char32_t code);
  void escape(unsigned char byte);
  void escape_intermediate(unsigned char byte);
  void start_csi();
  void csi(unsigned char byte);
  void csi_dispatch(unsigned char final_byte);
  void sgr();
  bool extended_colour(int& i, Colour* colour);
  int value(int param, int sub) const;
  void print(char32_t code, std::string_view utf8);

  // A reference, not a copy: the function must outlive the parser, as read_capture's argument
  // does.
  const std::function<void(const CapturedChar&)>& visit_;
  State state_ = State::ground;
  CellLook look_;
  int row_ = 0, column_ = 0;
  bool shifted_ = false;  // SO: G1 prints
  bool g0_graphics_ = false, g1_graphics_ = true;
  unsigned char designating_ = 0;  // the intermediate of ESC ( or ESC )
  // The control sequence being read.
  int params_[kMaxParams][kMaxSubParams];
  // Only the first param_count_ entries are set, each at least 1; the rest of both arrays is
  // uninitialised, so reads go through the counts.
  int sub_count_[kMaxParams];
  int param_count_ = 0;
  bool overflow_ = false, private_ = false, intermediate_ = false;
};

// Decodes one UTF-8 character at text[i], advancing i; a broken sequence gives U+FFFD.
char32_t next_utf8(std::string_view text, size_t& i) {
  // Needs i < text.size(). A byte that fails as a continuation is not consumed, so it is read
  // again as a character of its own: C3h 41h gives U+FFFD and then A.
  const unsigned char first = static_cast<unsigned char>(text[i++]);
  if (first < 0x80) return first;
  int more = first >= 0xF8 ? -1 : first >= 0xF0 ? 3 : first >= 0xE0 ? 2 : first >= 0xC0 ? 1 : -1;
  if (more < 0) return 0xFFFD;
  // The mask strips the length bits of the first byte. For E2h 94h 80h, more is 2 and the mask
  // 0Fh, so c goes 2h, 94h, 2500h.
  char32_t c = first & (0x3F >> more);
  for (; more > 0; --more) {
    if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 0xFFFD;
    c = c << 6 | (static_cast<unsigned char>(text[i++]) & 0x3F);
  }
  return c > 0x10FFFF ? 0xFFFD : c;
}

void CaptureParser::run(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char byte = static_cast<unsigned char>(text[i]);
    if (state_ == State::ground) {
      // ground() moves i itself, by at least one byte, which is what keeps this loop advancing.
      ground(text, i);
      continue;
    }
    ++i;
    // CAN and SUB cancel any sequence; ESC starts a new one (in a string it may be ST's first).
    if (byte == kCan || byte == kSub) {
      state_ = State::ground;
      continue;
    }
    switch (state_) {
      case State::escape:
        escape(byte);
        break;
      case State::escape_intermediate:
        escape_intermediate(byte);
        break;
      case State::csi:
      case State::csi_ignore:
        csi(byte);
        break;
      case State::string:
        if (byte == kBel) state_ = State::ground;
        if (byte == kEsc) state_ = State::string_escape;
        break;
      case State::string_escape:
        // ESC \ is ST; any other ESC ends the string and starts a sequence.
        state_ = State::escape;
        // The state is already escape here, because escape() may replace it (with csi, say) or
        // leave it alone: a second ESC must still find the parser waiting in escape.
        if (byte == '\\')
          state_ = State::ground;
        else
          escape(byte);
        break;
      case State::ground:
        break;
    }
  }
}

void CaptureParser::ground(std::string_view text, size_t& i) {
  const unsigned char byte = static_cast<unsigned char>(text[i]);
  if (byte < 0x20 || byte == 0x7F) {
    ++i;
    ground_control(byte);
    return;
  }
  const size_t start = i;
  const char32_t code = next_utf8(text, i);
  // Tested after decoding, so C2h 9Bh opens a control sequence while a lone 9Bh is broken UTF-8
  // and prints as U+FFFD.
  if (code >= 0x80 && code < 0xA0) {
    c1_control(code);
    return;
  }
  if (code == 0xFFFD) {
    // The bytes read may not be valid UTF-8, so the visitor gets a fresh encoding. It is a local
    // string: the view in CapturedChar is good only during the visit.
    std::string replacement;
    append_utf8(replacement, code);
    print(code, replacement);
    return;
  }
  const bool graphics = shifted_ ? g1_graphics_ : g0_graphics_;
  // With the graphics set in use, q (71h) takes entry 12h of the table, U+2500, a horizontal line.
  if (graphics && code >= 0x5F && code <= 0x7E) {
    std::string drawn;
    append_utf8(drawn, kDecGraphics[code - 0x5F]);
    print(kDecGraphics[code - 0x5F], drawn);
    return;
  }
  print(code, text.substr(start, i - start));
}

void CaptureParser::ground_control(unsigned char byte) {
  switch (byte) {
    case '\n':
      // A line feed also returns to column 0, so rows need no carriage return; the look and the
      // character sets are left as they are.
      ++row_;
      column_ = 0;
      break;
    case '\r':
      column_ = 0;
      break;
    case '\t':
      // Moves to the next multiple of 8, and always forward: column 5 goes to 8, column 8 to 16.
      column_ = std::min(column_ / kTabStop * kTabStop + kTabStop, kMaxColumn);
      break;
    case '\b':
      if (column_ > 0) --column_;
      break;
    case kShiftOut:
      shifted_ = true;
      break;
    case kShiftIn:
      shifted_ = false;
      break;
    case kEsc:
      state_ = State::escape;
      break;
    default:
      break;  // the other controls show nothing in a capture
  }
}

// The 8-bit forms of CSI and the string introducers; the other C1 controls show nothing.
void CaptureParser::c1_control(char32_t code) {
  if (code == 0x9B) {
    start_csi();
  } else if (code == 0x90 || code == 0x98 || code == 0x9D || code == 0x9E || code == 0x9F) {
    state_ = State::string;
  }
}

void CaptureParser::escape(unsigned char byte) {
  if (byte == kEsc) return;
  if (byte < 0x20) return;  // a control inside a sequence acts, and here means nothing
  if (byte <= 0x2F) {
    designating_ = byte;
    state_ = State::escape_intermediate;
    return;
  }
  // Set before the switch, since start_csi() and the string introducers override it; every other
  // final byte ends the escape here.
  state_ = State::ground;
  switch (byte) {
    case '[':
      start_csi();
      break;
    case ']':
    case 'P':
    case 'X':
    case '^':
    case '_':
      state_ = State::string;
      break;
    default:
      break;  // ST alone, and the escapes that change nothing a capture shows
  }
}

// ESC ( F and ESC ) F choose G0's and G1's set: 0 is the DEC special graphics, any other ASCII.
void CaptureParser::escape_intermediate(unsigned char byte) {
  if (byte == kEsc) {
    state_ = State::escape;
    return;
  }
  if (byte < 0x20) return;
  if (byte <= 0x2F) return;  // more intermediates
  state_ = State::ground;
  if (designating_ == '(') g0_graphics_ = byte == '0';
  if (designating_ == ')') g1_graphics_ = byte == '0';
}

void CaptureParser::start_csi() {
  state_ = State::csi;
  // A sequence starts with one omitted parameter, so ESC [ m reaches sgr() with a single empty
  // field, which counts as 0 and resets the look.
  param_count_ = 1;
  sub_count_[0] = 1;
  params_[0][0] = kOmitted;
  overflow_ = private_ = intermediate_ = false;
}

void CaptureParser::csi(unsigned char byte) {
  if (byte == kEsc) {
    state_ = State::escape;
    return;
  }
  if (byte < 0x20) return;
  if (byte >= 0x80) {
    state_ = State::ground;  // not a sequence after all
    return;
  }
  const int p = param_count_ - 1;
  int& sub = sub_count_[p];
  int& current = params_[p][sub - 1];
  if (byte >= '0' && byte <= '9') {
    // Digits belong before the intermediates; one after them spoils the sequence.
    if (intermediate_) state_ = State::csi_ignore;
    // The first digit replaces the omitted mark: for 38 the value goes -1, 3, 38.
    if (!overflow_) current = std::min((current < 0 ? 0 : current) * 10 + (byte - '0'), kMaxValue);
  } else if (byte == ';') {
    if (param_count_ < kMaxParams) {
      sub_count_[param_count_] = 1;
      params_[param_count_++][0] = kOmitted;
    } else {
      // Stays set until the next start_csi(), so digits of the 33rd parameter are not added to the
      // 32nd; the first 32 still take effect.
      overflow_ = true;
    }
  } else if (byte == ':') {
    if (sub < kMaxSubParams && !overflow_) params_[p][sub++] = kOmitted;
  } else if (byte >= 0x3C && byte <= 0x3F) {
    private_ = true;  // <, =, > and ?: a private sequence
  } else if (byte <= 0x2F) {
    intermediate_ = true;
  } else if (byte >= 0x40 && byte <= 0x7E) {
    if (state_ == State::csi) csi_dispatch(byte);
    state_ = State::ground;
  }
}

void CaptureParser::csi_dispatch(unsigned char final_byte) {
  // A private or intermediate form ending in m, such as ESC [ > 4 m, is not SGR and must not touch
  // the look.
  if (final_byte == 'm' && !private_ && !intermediate_) sgr();
}

int CaptureParser::value(int param, int sub) const {
  if (param >= param_count_ || sub >= sub_count_[param]) return kOmitted;
  return params_[param][sub];
}

int colour_value(int value) {
  return value < 0 ? 0 : std::min(value, 255);
}

// 38, 48 or 58 at params_[i]: 5;n or 2;r;g;b in the following parameters (advancing i), or as
// sub-parameters 5:n, 2:r:g:b or 2:space:r:g:b. False when no colour is given after all.
bool CaptureParser::extended_colour(int& i, Colour* colour) {
  // Sub-parameters sit inside params_[i], so in that form i stays put; in the semicolon form i
  // must end on the last parameter used, because sgr()'s loop adds one more.
  const bool subs = sub_count_[i] > 1;
  const int kind = subs ? value(i, 1) : value(i + 1, 0);
  // A colour cut short by the sequence's end is no colour.
  const int needs = kind == 5 ? 2 : 4;
  // In 38;2;10;20 with i = 0, i + needs is 4 and param_count_ is 4: blue is missing. Moving i to
  // the end keeps 10 and 20 from being read as SGR codes.
  if (!subs && (kind == 5 || kind == 2) && i + needs >= param_count_) {
    i = param_count_;
    return false;
  }
  if (kind == 5) {
    const int index = subs ? value(i, 2) : value(i + 2, 0);
    // Advances before the range check, so the 300 of a refused 38;5;300 is still consumed.
    if (!subs) i += 2;
    if (index < 0 || index > 255) return false;
    *colour = Colour{Colour::palette, index, {}};
    return true;
  }
  if (kind == 2) {
    int rgb[3];
    if (subs) {
      // 38:2::10:20:30 has six fields, red at 3; 38:2:10:20:30 has five, red at 2.
      const int first = sub_count_[i] >= 6 ? 3 : 2;  // with or without the colour space
      for (int k = 0; k < 3; ++k) rgb[k] = value(i, first + k);
    } else {
      for (int k = 0; k < 3; ++k) rgb[k] = value(i + 2 + k, 0);
      i += 4;
    }
    *colour = Colour{Colour::rgb, 0,
                     Rgb{colour_value(rgb[0]), colour_value(rgb[1]), colour_value(rgb[2])}};
    return true;
  }
  // Steps over an unknown kind, so the 7 of 38;7;1 does not switch reverse on; the 1 then acts as
  // bold.
  if (!subs && kind != kOmitted) ++i;
  return false;
}

void CaptureParser::sgr() {
  for (int i = 0; i < param_count_; ++i) {
    const int code = value(i, 0) < 0 ? 0 : value(i, 0);
    Colour colour;
    switch (code) {
      case 0:
        look_ = CellLook{};
        break;
      case 1:
        look_.bold = true;
        break;
      case 2:
        look_.dim = true;
        break;
      case 3:
        look_.italic = true;
        break;
      case 4: {
        // Plain 4 and an empty 4: give a single underline, 4:0 none, 4:3 curly, and styles above 5
        // count as 5.
        const int style = sub_count_[i] > 1 ? value(i, 1) : 1;
        look_.underline = style < 0 ? 1 : std::min(style, 5);
        break;
      }
      case 5:
      case 6:
        look_.blink = true;
        break;
      case 7:
        look_.reverse = true;
        break;
      case 8:
        look_.hidden = true;
        break;
      case 9:
        look_.strike = true;
        break;
      case 21:
        look_.underline = 2;
        break;
      case 22:
        look_.bold = look_.dim = false;
        break;
      case 23:
        look_.italic = false;
        break;
      case 24:
        look_.underline = 0;
        break;
      case 25:
        look_.blink = false;
        break;
      case 27:
        look_.reverse = false;
        break;
      case 28:
        look_.hidden = false;
        break;
      case 29:
        look_.strike = false;
        break;
      case 38:
        // When no colour comes back the old one stays, though i may have moved.
        if (extended_colour(i, &colour)) look_.fg = colour;
        break;
      case 39:
        look_.fg = Colour{};
        break;
      case 48:
        if (extended_colour(i, &colour)) look_.bg = colour;
        break;
      case 49:
        look_.bg = Colour{};
        break;
      case 53:
        look_.overline = true;
        break;
      case 55:
        look_.overline = false;
        break;
      case 58:
        // Called for its effect on i: otherwise the 5 and 1 of 58;5;1 would turn on blink and
        // bold.
        extended_colour(i, &colour);  // the underline's colour: read past, not kept
        break;
      default:
        // The bright codes land on palette entries 8 to 15: 93 becomes 93 - 90 + 8 = 11.
        if (code >= 30 && code <= 37) look_.fg = Colour{Colour::palette, code - 30, {}};
        if (code >= 40 && code <= 47) look_.bg = Colour{Colour::palette, code - 40, {}};
        if (code >= 90 && code <= 97) look_.fg = Colour{Colour::palette, code - 90 + 8, {}};
        if (code >= 100 && code <= 107) look_.bg = Colour{Colour::palette, code - 100 + 8, {}};
        break;
    }
  }
}

void CaptureParser::print(char32_t code, std::string_view utf8) {
  const int columns = columns_of(code);
  // Passes a pointer to the live look, which later sequences change, so a visitor that keeps the
  // look must copy it. A combining mark is reported at the column after its base character and
  // moves nothing: after an e at column 0, its accent comes at column 1 with width 0.
  visit_(CapturedChar{row_, column_, code, columns, utf8, &look_});
  column_ = std::min(column_ + columns, kMaxColumn);
}

}  // namespace

void read_capture(std::string_view text, const std::function<void(const CapturedChar&)>& visit) {
  // The parser is new for each call, so position, look and character sets start from their
  // defaults and nothing carries over between captures.
  CaptureParser parser(visit);
  parser.run(text);
}

// Works from fixed ranges, and whatever falls outside them counts as one column, including U+FFFD
// and the line-drawing characters. Column positions in print() rest on these widths, so a changed
// range shifts the rest of the row.
int columns_of(char32_t c) {
  if ((c >= 0x0300 && c <= 0x036F) || (c >= 0x200B && c <= 0x200F) ||
      (c >= 0xFE00 && c <= 0xFE0F)) {
    return 0;
  }
  if ((c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
      (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
      (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
      (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F) ||
      (c >= 0x1F900 && c <= 0x1F9FF) || (c >= 0x20000 && c <= 0x3FFFD)) {
    return 2;
  }
  return 1;
}

}  // namespace tty
