// The program's screen in libvterm.
#include "platform/resident/model.h"

#include <vterm.h>

#include <algorithm>

#include "platform/pc/text_page.h"
#include "platform/resident/burst.h"
#include "platform/resident/sgr_forms.h"
#include "platform/term/capture_reader.h"

namespace resident {

namespace {

void append_utf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18 & 0x07));
    out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The SGR parameters of a colour: the 16 as 30-37 and 90-97 (40-47, 100-107), the rest of the
// 256 and RGB in their extended forms; the default adds nothing.
void append_colour(std::string& out, const VTermColor& colour, int base) {
  if ((base == 30 && VTERM_COLOR_IS_DEFAULT_FG(&colour)) ||
      (base == 40 && VTERM_COLOR_IS_DEFAULT_BG(&colour))) {
    return;
  }
  int marked = 0;
  if (VTERM_COLOR_IS_RGB(&colour) &&
      indexed_mark(colour.rgb.red, colour.rgb.green, colour.rgb.blue, &marked)) {
    out += ";" + std::to_string(base + 8) + ";5;" + std::to_string(marked);
    return;
  }
  if (VTERM_COLOR_IS_INDEXED(&colour)) {
    const int index = colour.indexed.idx;
    if (index < 8) {
      out += ";" + std::to_string(base + index);
    } else if (index < 16) {
      out += ";" + std::to_string(base + 60 + index - 8);
    } else {
      out += ";" + std::to_string(base + 8) + ";5;" + std::to_string(index);
    }
    return;
  }
  out += ";" + std::to_string(base + 8) + ";2;" + std::to_string(colour.rgb.red) + ";" +
         std::to_string(colour.rgb.green) + ";" + std::to_string(colour.rgb.blue);
}

struct Look {
  bool bold, italic, blink, reverse, strike;
  int underline;
  VTermColor fg, bg;
};

// "0;1;31": the whole look from the reset on.
std::string sgr_of(const Look& look) {
  std::string out = "0";
  if (look.bold) out += ";1";
  if (look.italic) out += ";3";
  if (look.underline == VTERM_UNDERLINE_SINGLE) out += ";4";
  if (look.underline == VTERM_UNDERLINE_DOUBLE) out += ";21";
  if (look.underline == VTERM_UNDERLINE_CURLY) out += ";4:3";
  if (look.blink) out += ";5";
  if (look.reverse) out += ";7";
  if (look.strike) out += ";9";
  append_colour(out, look.fg, 30);
  append_colour(out, look.bg, 40);
  return out;
}

Look look_of(const VTermScreenCell& cell) {
  return Look{cell.attrs.bold != 0,
              cell.attrs.italic != 0,
              cell.attrs.blink != 0,
              cell.attrs.reverse != 0,
              cell.attrs.strike != 0,
              static_cast<int>(cell.attrs.underline),
              cell.fg,
              cell.bg};
}

// libvterm draws DEC's less-or-equal and greater-or-equal (y and z) as the slanted signs; the
// terminals (tmux, xterm) show the plain ones.
uint32_t as_terminals_show(uint32_t c) {
  if (c == 0x2A7D) return 0x2264;
  if (c == 0x2A7E) return 0x2265;
  return c;
}

// One cell's characters as UTF-8, its right half included: libvterm keeps a wide character whole
// when one of its halves is written over, where the terminal shows the other half blank.
void append_cell_text(std::string& out, const VTermScreenCell& cell) {
  const uint32_t first = cell.chars[0];
  if (first == 0 || first > 0x10FFFF || (cell.width == 1 && tty::columns_of(first) == 2)) {
    out += ' ';
    return;
  }
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0 && cell.chars[i] <= 0x10FFFF;
       ++i) {
    append_utf8(out, as_terminals_show(cell.chars[i]));
  }
  if (cell.width == 2 && tty::columns_of(first) != 2) out += ' ';
}

// The page's rows a tool draws on: the calculator's face and the chart lie within them.
constexpr int kFirstToolRow = 4, kLastToolRow = 22;

// Every write to libvterm: in pieces it takes without overrunning the stack.
void write_in_pieces(VTerm* vt, const char* bytes, size_t length) {
  for (size_t at = 0; at < length; at += Model::kLibvtermPiece) {
    vterm_input_write(vt, bytes + at, std::min(Model::kLibvtermPiece, length - at));
  }
}

// libvterm puts a wide character's right half past the edge of a screen one column wide: the
// model is never narrower than two columns (a terminal that narrow shows no menu anyway).
int model_columns(int columns) {
  return std::max(columns, 2);
}

constexpr int kMouseAndFocusModes[] = {9, 1000, 1001, 1002, 1003, 1004, 1005, 1006, 1015};

void set_private_mode(ProgramModes& modes, int mode, bool on) {
  if (mode == 1) modes.cursor_keys = on;
  if (mode == 25) modes.cursor_hidden = !on;
  if (mode == 2004) modes.bracketed_paste = on;
  if (mode == 47 || mode == 1047 || mode == 1049) modes.alternate_screen = on;
  if (std::find(std::begin(kMouseAndFocusModes), std::end(kMouseAndFocusModes), mode) ==
      std::end(kMouseAndFocusModes)) {
    return;
  }
  auto& reports = modes.reports;
  reports.erase(std::remove(reports.begin(), reports.end(), mode), reports.end());
  if (on) reports.push_back(mode);
}

}  // namespace

// libvterm's callbacks, with the model as their user data.
struct ModelCallbacks {
  // What the program wrote or erased on the normal screen is known; the alternate screen's cells
  // go away with it.
  static int damage(VTermRect rect, void* user) {
    Model* model = static_cast<Model*>(user);
    if (!model->alternate_) {
      model->mark_known(rect.start_row, rect.end_row, rect.start_col, rect.end_col);
    }
    return 1;
  }
  // A scroll moves what the terminal shows, known or not; the rows it brings in are erased after.
  static int moverect(VTermRect dest, VTermRect src, void* user) {
    Model* model = static_cast<Model*>(user);
    if (!model->alternate_) {
      model->move_known(src.start_row, src.end_row, src.start_col, src.end_col,
                        dest.start_row - src.start_row, dest.start_col - src.start_col);
    }
    return 1;
  }
  static int settermprop(VTermProp prop, VTermValue* value, void* user) {
    if (prop == VTERM_PROP_ALTSCREEN) static_cast<Model*>(user)->alternate_ = value->boolean != 0;
    return 1;
  }
  // libvterm hands over the whole rest of the write: only the printable run is text, and what
  // follows it (a mode set after the program's last letter, say) is parsed as its own.
  static int text(const char* bytes, size_t length, void*) {
    size_t printable = 0;
    while (printable < length && static_cast<unsigned char>(bytes[printable]) >= 0x20 &&
           bytes[printable] != 0x7f) {
      ++printable;
    }
    return static_cast<int>(printable);
  }
  static int escape(const char* bytes, size_t length, void* user) {
    ProgramModes& modes = static_cast<Model*>(user)->modes_;
    if (length != 1) return 1;
    if (bytes[0] == '=') modes.keypad = true;
    if (bytes[0] == '>') modes.keypad = false;
    if (bytes[0] == 'c') modes = ProgramModes{};
    return 1;
  }
  static int csi(const char* leader, const long args[], int count, const char* intermed,
                 char command, void* user) {
    ProgramModes& modes = static_cast<Model*>(user)->modes_;
    const bool private_mode = leader != nullptr && leader[0] == '?' && leader[1] == '\0';
    if (private_mode && (command == 'h' || command == 'l')) {
      for (int i = 0; i < count; ++i) {
        if (!CSI_ARG_IS_MISSING(args[i])) {
          set_private_mode(modes, static_cast<int>(CSI_ARG(args[i])), command == 'h');
        }
      }
    } else if (leader == nullptr && intermed == nullptr && command == 'r') {
      modes.scroll_top = count > 0 ? static_cast<int>(CSI_ARG_OR(args[0], 0)) : 0;
      modes.scroll_bottom = count > 1 ? static_cast<int>(CSI_ARG_OR(args[1], 0)) : 0;
    } else if (leader != nullptr && leader[0] == '>' && leader[1] == '\0' && command == 'm' &&
               count > 0 && CSI_ARG_OR(args[0], 0) == 4) {
      // The keys with modifiers as the program asked for them (vim asks for level 2): the menu
      // leaves the terminal at the default, and this is put back after it.
      modes.modified_keys = count > 1 ? static_cast<int>(CSI_ARG_OR(args[1], 0)) : 0;
    } else if (leader == nullptr && intermed != nullptr && intermed[0] == '!' && command == 'p') {
      // A soft reset: the keys, the cursor and the margins as at start; the reports stay.
      modes.cursor_keys = modes.keypad = modes.cursor_hidden = false;
      modes.scroll_top = modes.scroll_bottom = 0;
    }
    return 1;
  }
};

namespace {

const VTermScreenCallbacks kScreenCallbacks = {ModelCallbacks::damage,
                                               ModelCallbacks::moverect,
                                               nullptr,
                                               ModelCallbacks::settermprop,
                                               nullptr,
                                               nullptr,
                                               nullptr,
                                               nullptr};
const VTermParserCallbacks kModeCallbacks = {ModelCallbacks::text,
                                             nullptr,
                                             ModelCallbacks::escape,
                                             ModelCallbacks::csi,
                                             nullptr,
                                             nullptr,
                                             nullptr};

}  // namespace

Model::Model(int rows, int columns) : rows_(rows), columns_(model_columns(columns)) {
  vt_ = vterm_new(rows_, columns_);
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  state_ = vterm_obtain_state(vt_);
  vterm_screen_set_callbacks(screen_, &kScreenCallbacks, this);
  vterm_screen_enable_altscreen(screen_, 1);
  known_.assign(static_cast<size_t>(rows_) * static_cast<size_t>(columns_), 0);
  vterm_screen_reset(screen_, 1);
  // The terminal's screen is the user's until the program writes on it.
  std::fill(known_.begin(), known_.end(), 0);
  modes_parser_ = vterm_new(rows_, columns_);
  vterm_set_utf8(modes_parser_, 1);
  vterm_parser_set_callbacks(modes_parser_, &kModeCallbacks, this);
}

Model::~Model() {
  vterm_free(modes_parser_);
  vterm_free(vt_);
}

void Model::feed(const char* bytes, size_t length) {
  if (length == 0) return;
  if (pending_.empty()) {
    // Margins make a line feed scroll only part of the screen: rows outside stay as they were.
    pending_starts_clear_ =
        between_sequences_ && modes_.scroll_top == 0 && modes_.scroll_bottom == 0;
  }
  // The colours of the 16 in their extended form are marked first: the guard then keeps the
  // rewritten looks within what libvterm takes.
  std::string marked;
  sgr_forms_.rewrite(bytes, length, &marked);
  const size_t before = pending_.size();
  guard_.feed(marked.data(), marked.size(), &pending_);
  write_in_pieces(modes_parser_, pending_.data() + before, pending_.size() - before);
  if (pending_.size() >= kBurstBytes) settle();
}

// Twice the rows of line feeds after the part left out: the first bring the cursor to the
// bottom from wherever it stood, the rest scroll every row it had touched away.
void Model::settle() const {
  if (pending_.empty()) return;
  size_t skip = 0;
  std::string looks;
  if (pending_starts_clear_) skip = plain_scrolled_away(pending_, 2 * rows_ + 2, &looks);
  if (skip > 0) {
    looks += '\r';
    write_in_pieces(vt_, looks.data(), looks.size());
  }
  write_in_pieces(vt_, pending_.data() + skip, pending_.size() - skip);
  between_sequences_ = ends_between_sequences(pending_, between_sequences_);
  pending_.clear();
}

void Model::resize(int rows, int columns) {
  settle();
  if (rows <= 0 || columns <= 0) return;
  columns = model_columns(columns);
  if (rows == rows_ && columns == columns_) return;
  const VTermPos cursor{cursor_row(), cursor_column()};
  // Margins below the new last row go, as a terminal drops them on a resize: libvterm keeps
  // them, and moves a negative count of rows (out of bounds) on a line feed under them.
  const bool drop_margins = modes_.scroll_top > rows || modes_.scroll_bottom > rows;
  if (drop_margins) {
    static const char kWholeScreen[] = "\x1b[r";
    write_in_pieces(vt_, kWholeScreen, sizeof kWholeScreen - 1);
    modes_.scroll_top = modes_.scroll_bottom = 0;
  }
  rows_ = rows;
  columns_ = columns;
  // The terminal moves its rows on a resize by rules of its own: every cell is forgotten.
  known_.assign(static_cast<size_t>(rows) * static_cast<size_t>(columns), 0);
  vterm_set_size(vt_, rows, columns);
  if (drop_margins) {
    // Setting the margins sent the cursor home; it goes back where it was (or as near as fits).
    const std::string place =
        "\x1b[" + std::to_string(cursor.row + 1) + ";" + std::to_string(cursor.col + 1) + "H";
    write_in_pieces(vt_, place.data(), place.size());
  }
  bring_cursor_onto_screen();
  // libvterm's own damage from the resize is no cell the program wrote.
  std::fill(known_.begin(), known_.end(), 0);
}

// libvterm, made shorter, scrolls away the rows above the last one written below the new bottom
// and moves the cursor up with them, even a cursor above those rows: it ends above the screen,
// where text is lost, and text in insert mode makes libvterm erase cells of a row that is not
// there. The cursor goes down onto the first row (in the margins under origin mode), as the end
// of any control sequence would clamp it; its column stays.
void Model::bring_cursor_onto_screen() {
  const int row = cursor_row();
  if (row >= 0) return;
  const std::string down = "\x1b[" + std::to_string(-row) + "B";
  write_in_pieces(vt_, down.data(), down.size());
}

void Model::mark_known(int top, int bottom, int left, int right) {
  top = std::max(top, 0);
  left = std::max(left, 0);
  bottom = std::min(bottom, rows_);
  right = std::min(right, columns_);
  for (int row = top; row < bottom; ++row) {
    for (int column = left; column < right; ++column) known_[row * columns_ + column] = 1;
  }
}

// The rectangle's knowledge moved down and across by the given rows and columns.
void Model::move_known(int top, int bottom, int left, int right, int down, int across) {
  const std::vector<unsigned char> before = known_;
  for (int row = std::max(top, 0); row < std::min(bottom, rows_); ++row) {
    const int to_row = row + down;
    if (to_row < 0 || to_row >= rows_) continue;
    for (int column = std::max(left, 0); column < std::min(right, columns_); ++column) {
      const int to_column = column + across;
      if (to_column < 0 || to_column >= columns_) continue;
      known_[to_row * columns_ + to_column] = before[row * columns_ + column];
    }
  }
}

bool Model::knows(int row, int column) const {
  settle();
  if (row < 0 || row >= rows_ || column < 0 || column >= columns_) return false;
  return known_[row * columns_ + column] != 0;
}

bool Model::knows_all() const {
  settle();
  return std::all_of(known_.begin(), known_.end(), [](unsigned char k) { return k != 0; });
}

// As the front end places the page: the 25 rows that end with the cursor's, or the top 25; on a
// terminal of fewer rows, the page's last row on the terminal's last.
std::vector<int> Model::tool_rows() const {
  const int cursor = cursor_row();
  int top = std::max(0, cursor - (pc::kTextRows - 1));
  if (top + pc::kTextRows > rows_) top = rows_ - pc::kTextRows;
  std::vector<int> rows;
  for (int page_row = kFirstToolRow; page_row <= kLastToolRow; ++page_row) {
    const int row = top + page_row;
    if (row >= 0 && row < rows_ && row != cursor) rows.push_back(row);
  }
  rows.push_back(cursor);
  return rows;
}

bool Model::knows_tool_cells() const {
  const int end = std::min(columns_, static_cast<int>(pc::kTextColumns));
  for (const int row : tool_rows()) {
    for (int column = 0; column < end; ++column) {
      if (!knows(row, column)) return false;
    }
  }
  return true;
}

// Each row erased and drawn up to its last used cell: the whole row where the model knows the
// cells past the page too (an erased row is an empty one in tmux, as the program left it), else
// only the page's columns, the rest of them erased character by character (ECH), so that the
// terminal's own cells past the page stay.
std::string Model::draw_back_tool_cells() const {
  const int page_end = std::min(columns_, static_cast<int>(pc::kTextColumns));
  std::string out = "\x1b[0m";
  for (const int row : tool_rows()) {
    bool whole_row = true;
    for (int column = page_end; column < columns_; ++column) whole_row &= knows(row, column);
    const int end = whole_row ? columns_ : page_end;
    int used = std::min(used_columns(row), end);
    // The blanks the cursor passed over on its row were written, as a prompt's last space is.
    if (row == cursor_row()) used = std::max(used, std::min(cursor_column(), end));
    std::string look = "0";
    out += "\x1b[" + std::to_string(row + 1) + "H";
    if (whole_row) out += "\x1b[2K";
    append_row(row, used, &look, &out);
    if (look != "0") out += "\x1b[0m";
    if (!whole_row && used < page_end) out += "\x1b[" + std::to_string(page_end - used) + "X";
  }
  return out;
}

int Model::cursor_row() const {
  settle();
  VTermPos pos{};
  vterm_state_get_cursorpos(state_, &pos);
  return pos.row;
}

int Model::cursor_column() const {
  settle();
  VTermPos pos{};
  vterm_state_get_cursorpos(state_, &pos);
  return std::min(pos.col, columns_ - 1);
}

// The columns of the row up to its last cell that is not a blank in the default look.
int Model::used_columns(int row) const {
  int used = 0;
  for (int column = 0; column < columns_; ++column) {
    VTermScreenCell cell{};
    if (!vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell)) continue;
    const bool blank = cell.chars[0] == 0 || cell.chars[0] == ' ';
    if (!blank || sgr_of(look_of(cell)) != "0") used = column + cell.width;
  }
  return std::min(used, columns_);
}

// The row's cells up to end as UTF-8, the look as SGR wherever it changes from *look on.
void Model::append_row(int row, int end, std::string* look, std::string* out) const {
  for (int column = 0; column < end; ++column) {
    VTermScreenCell cell{};
    if (!vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell)) continue;
    const std::string now = sgr_of(look_of(cell));
    if (now != *look) {
      *out += "\x1b[" + now + "m";
      *look = now;
    }
    append_cell_text(*out, cell);
    // The right half of a wide character is a cell of its own in libvterm: it is skipped.
    if (cell.width == 2) ++column;
  }
}

std::string Model::capture() const {
  settle();
  std::string out;
  std::string look = "0";
  for (int row = 0; row < rows_; ++row) {
    append_row(row, columns_, &look, &out);
    out += '\n';
  }
  return out;
}

tty::SeedScreen Model::seed(bool mono) const {
  tty::SeedScreen seed;
  tty::seed_from_capture(capture(), columns_, rows_, cursor_column(), cursor_row(), mono, &seed);
  return seed;
}

// Straight from libvterm's cells, so that every look comes back in the form it was written.
std::string Model::redraw(bool erase_rows) const {
  settle();
  std::string out = erase_rows ? "\x1b[0m" : "\x1b[0m\x1b[H\x1b[2J";
  for (int row = 0; row < rows_; ++row) {
    const int end = used_columns(row);
    if (end == 0 && !erase_rows) continue;
    std::string look = "0";
    out += "\x1b[" + std::to_string(row + 1) + "H";
    append_row(row, end, &look, &out);
    if (look != "0") out += "\x1b[0m";
    if (erase_rows) out += "\x1b[K";
  }
  return out;
}

std::string Model::pen() const {
  settle();
  VTermValue value{};
  Look look{};
  auto flag = [&](VTermAttr attr) {
    return vterm_state_get_penattr(state_, attr, &value) && value.boolean != 0;
  };
  look.bold = flag(VTERM_ATTR_BOLD);
  look.italic = flag(VTERM_ATTR_ITALIC);
  look.blink = flag(VTERM_ATTR_BLINK);
  look.reverse = flag(VTERM_ATTR_REVERSE);
  look.strike = flag(VTERM_ATTR_STRIKE);
  look.underline = vterm_state_get_penattr(state_, VTERM_ATTR_UNDERLINE, &value) ? value.number : 0;
  vterm_state_get_penattr(state_, VTERM_ATTR_FOREGROUND, &value);
  look.fg = value.color;
  vterm_state_get_penattr(state_, VTERM_ATTR_BACKGROUND, &value);
  look.bg = value.color;
  return "\x1b[" + sgr_of(look) + "m";
}

std::string Model::restore(bool place_cursor) const {
  std::string out;
  out += modes_.cursor_keys ? "\x1b[?1h" : "\x1b[?1l";
  out += modes_.keypad ? "\x1b=" : "\x1b>";
  out += modes_.bracketed_paste ? "\x1b[?2004h" : "\x1b[?2004l";
  // Off is where the menu leaves it.
  if (modes_.modified_keys != 0) out += "\x1b[>4;" + std::to_string(modes_.modified_keys) + "m";
  for (const int mode : modes_.reports) out += "\x1b[?" + std::to_string(mode) + "h";
  if (modes_.scroll_top != 0 || modes_.scroll_bottom != 0) {
    out += "\x1b[" + std::to_string(modes_.scroll_top) + ";" +
           std::to_string(modes_.scroll_bottom) + "r";
  }
  if (place_cursor) {
    out += "\x1b[" + std::to_string(cursor_row() + 1) + ";" + std::to_string(cursor_column() + 1) +
           "H";
  }
  out += pen();
  out += modes_.cursor_hidden ? "\x1b[?25l" : "\x1b[?25h";
  return out;
}

}  // namespace resident
