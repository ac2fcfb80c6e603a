#include "platform/term/renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

#include "platform/pc/text_page.h"
#include "platform/term/cp437.h"
#include "platform/term/screen_copy.h"

namespace tty {
namespace {

// A small terminal that understands what the renderer sends (cursor placement, SGR, cursor
// visibility, UTF-8 text) and fails the test on anything else, or on text written where the
// terminal would have to wrap.
class ModelTerminal {
 public:
  struct Cell {
    char32_t glyph = U' ';
    Look look;
  };

  void feed(const std::string& bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
      if (bytes[i] == '\x1b') {
        control(bytes, i);
      } else {
        text(bytes, i);
      }
    }
  }

  const Cell& at(int row, int column) const { return cells_[row * pc::kTextColumns + column]; }
  int row() const { return row_; }
  int column() const { return column_; }
  bool cursor_visible() const { return visible_; }

 private:
  void control(const std::string& b, size_t& i) {
    ASSERT_LT(i + 1, b.size());
    ASSERT_EQ(b[i + 1], '[') << "escape at " << i;
    i += 2;
    bool private_mode = false;
    if (i < b.size() && b[i] == '?') {
      private_mode = true;
      ++i;
    }
    std::vector<int> params{0};
    while (i < b.size() && ((b[i] >= '0' && b[i] <= '9') || b[i] == ';')) {
      if (b[i] == ';') {
        params.push_back(0);
      } else {
        params.back() = params.back() * 10 + (b[i] - '0');
      }
      ++i;
    }
    ASSERT_LT(i, b.size());
    const char final_byte = b[i++];
    if (private_mode) {
      ASSERT_EQ(params[0], 25);
      visible_ = final_byte == 'h';
      return;
    }
    if (final_byte == 'H') {
      ASSERT_EQ(params.size(), 2u);
      row_ = params[0] - 1;
      column_ = params[1] - 1;
      ASSERT_TRUE(row_ >= 0 && row_ < pc::kTextRows && column_ >= 0 && column_ < pc::kTextColumns);
      return;
    }
    if (final_byte == 'K') {
      ASSERT_EQ(params[0], 0);
      for (int c = column_; c < pc::kTextColumns; ++c)
        cells_[row_ * pc::kTextColumns + c] = Cell{U' ', look_};
      return;
    }
    ASSERT_EQ(final_byte, 'm');
    for (const int p : params) sgr(p);
  }

  void sgr(int p) {
    if (p == 0)
      look_ = Look{};
    else if (p == 1)
      look_.bold = true;
    else if (p == 4)
      look_.underline = true;
    else if (p == 5)
      look_.blink = true;
    else if (p == 7)
      look_.reverse = true;
    else if (p == 22)
      look_.bold = false;
    else if (p == 24)
      look_.underline = false;
    else if (p == 25)
      look_.blink = false;
    else if (p == 27)
      look_.reverse = false;
    else if (p >= 30 && p <= 37)
      look_.fg = p - 30;
    else if (p >= 90 && p <= 97)
      look_.fg = p - 90 + 8;
    else if (p >= 40 && p <= 47)
      look_.bg = p - 40;
    else if (p >= 100 && p <= 107)
      look_.bg = p - 100 + 8;
    else
      ADD_FAILURE() << "SGR " << p;
  }

  void text(const std::string& b, size_t& i) {
    const unsigned char first = static_cast<unsigned char>(b[i]);
    const int length = first < 0x80 ? 1 : first < 0xE0 ? 2 : first < 0xF0 ? 3 : 4;
    char32_t c = length == 1 ? first : first & (0x7F >> length);
    for (int k = 1; k < length; ++k) c = c << 6 | (static_cast<unsigned char>(b[i + k]) & 0x3F);
    i += static_cast<size_t>(length);
    ASSERT_GE(c, 0x20u) << "control byte in the text";
    ASSERT_LT(column_, pc::kTextColumns) << "text written at the wrap point";
    cells_[row_ * pc::kTextColumns + column_] = Cell{c, look_};
    ++column_;
  }

  std::array<Cell, pc::kTextCells> cells_{};
  Look look_;
  int row_ = 0, column_ = 0;
  bool visible_ = true;
};

using Page = pc::TextPage;

void put(Page& page, int column, int row, const std::string& text, uint8_t attr) {
  for (const char c : text) {
    page[(row * pc::kTextColumns + column) * 2] = static_cast<uint8_t>(c);
    page[(row * pc::kTextColumns + column) * 2 + 1] = attr;
    ++column;
  }
}

// Every cell of the model shows what the page says, as the display shows it.
void expect_shows(const ModelTerminal& model, const Page& page, Display display) {
  for (int row = 0; row < pc::kTextRows; ++row) {
    for (int column = 0; column < pc::kTextColumns; ++column) {
      const uint8_t ch = page[(row * pc::kTextColumns + column) * 2];
      const uint8_t attr = page[(row * pc::kTextColumns + column) * 2 + 1];
      const ModelTerminal::Cell& cell = model.at(row, column);
      const bool blank = ch == 0 || ch == 0x20 || ch == 0xFF || hides_glyph(attr, display);
      const Look look = hides_glyph(attr, display) ? Look{} : look_of(attr, display);
      SCOPED_TRACE(testing::Message() << "cell " << column << "," << row);
      if (blank) {
        ASSERT_EQ(cell.glyph, U' ');
        ASSERT_TRUE(blank_looks_same(cell.look, look));
      } else {
        ASSERT_EQ(cell.glyph, cp437_to_unicode(ch));
        ASSERT_EQ(cell.look, look);
      }
    }
  }
}

size_t count(const std::string& haystack, const std::string& needle) {
  size_t n = 0;
  for (size_t at = haystack.find(needle); at != std::string::npos;
       at = haystack.find(needle, at + 1))
    ++n;
  return n;
}

class RendererTest : public testing::Test {
 protected:
  Renderer renderer{ansi_caps(Display::colour16)};
  ModelTerminal model;
  pc::CursorState hidden{0, 0, false};

  std::string draw(const Page& page, pc::CursorState cursor) {
    const std::string bytes = renderer.render(page.data(), cursor);
    model.feed(bytes);
    return bytes;
  }
};

TEST_F(RendererTest, FirstDrawingShowsEveryCellWithGlyphsAndColours) {
  Page page = pc::filled_text_page(0xB1, 0x17);
  put(page, 0, 0, "\x01\x02\x07\x0d\x1f\x7f", 0x4E);
  put(page, 74, 24, "corner", 0x9F);
  page[0] = 0x00;
  draw(page, hidden);
  expect_shows(model, page, Display::colour16);
}

TEST_F(RendererTest, NothingChangedSendsNothing) {
  const Page page = pc::filled_text_page(' ', 0x07);
  draw(page, hidden);
  EXPECT_EQ(renderer.render(page.data(), hidden), "");
}

TEST_F(RendererTest, OneCellChangeIsOneMoveAndTheCell) {
  Page page = pc::filled_text_page(' ', 0x07);
  draw(page, hidden);
  put(page, 40, 10, "X", 0x07);
  const std::string bytes = draw(page, hidden);
  EXPECT_EQ(bytes, "\x1b[11;41HX");
  expect_shows(model, page, Display::colour16);
}

TEST_F(RendererTest, ShortUnchangedGapsAreRewrittenLongOnesSkipped) {
  Page page = pc::filled_text_page(' ', 0x07);
  draw(page, hidden);
  put(page, 10, 5, "A", 0x07);
  put(page, 13, 5, "B", 0x07);  // two unchanged cells between: cheaper to write them again
  put(page, 60, 5, "C", 0x07);  // far away: a move
  const std::string bytes = draw(page, hidden);
  EXPECT_EQ(count(bytes, "H"), 2u) << bytes;
  expect_shows(model, page, Display::colour16);
}

TEST_F(RendererTest, BlanksKeepTheAttributesWhenOnlyTheForegroundDiffers) {
  Page page = pc::filled_text_page(' ', 0x17);
  put(page, 0, 0, "ab", 0x1E);
  const std::string bytes = draw(page, hidden);
  // One SGR for "ab": the blanks on blue after them look the same in yellow on blue.
  EXPECT_EQ(count(bytes, "m"), 1u) << bytes;
  expect_shows(model, page, Display::colour16);
}

TEST_F(RendererTest, BlankEndsOfRowsAreErased) {
  Page page = pc::filled_text_page(' ', 0x17);
  put(page, 0, 3, "text", 0x1E);
  const std::string bytes = draw(page, hidden);
  EXPECT_EQ(count(bytes, "\x1b[K"), 25u) << bytes;
  EXPECT_LT(bytes.size(), 400u);
  expect_shows(model, page, Display::colour16);
  // Without background colour erase, coloured blanks are written out.
  RendererCaps caps = ansi_caps(Display::colour16);
  caps.erase_uses_background = false;
  Renderer plain(caps);
  EXPECT_EQ(count(plain.render(page.data(), hidden), "\x1b[K"), 0u);
}

TEST_F(RendererTest, RandomChangesAlwaysEndAsThePage) {
  std::mt19937 random(5);
  Page page = pc::filled_text_page(' ', 0x07);
  draw(page, hidden);
  for (int round = 0; round < 40; ++round) {
    const int changes = static_cast<int>(random() % 300);
    for (int i = 0; i < changes; ++i) {
      const int cell = static_cast<int>(random() % pc::kTextCells);
      page[cell * 2] = static_cast<uint8_t>(random());
      page[cell * 2 + 1] = static_cast<uint8_t>(random());
    }
    draw(page, hidden);
    expect_shows(model, page, Display::colour16);
  }
}

TEST(RendererMono, InvisibleCellsAreBlankAndReverseShows) {
  Renderer renderer(ansi_caps(Display::mono));
  ModelTerminal model;
  Page page = pc::filled_text_page('x', 0x00);
  put(page, 0, 1, "rev", 0x70);
  put(page, 0, 2, "und", 0x01);
  put(page, 0, 3, "brt", 0x0F);
  model.feed(renderer.render(page.data(), pc::CursorState{0, 0, false}));
  expect_shows(model, page, Display::mono);
  EXPECT_EQ(model.at(0, 5).glyph, U' ');
  EXPECT_TRUE(model.at(1, 0).look.reverse);
  EXPECT_TRUE(model.at(2, 0).look.underline);
  EXPECT_TRUE(model.at(3, 0).look.bold);
}

TEST_F(RendererTest, CursorFollowsShapeAndPlace) {
  const Page page = pc::filled_text_page(' ', 0x07);
  std::string bytes = draw(page, pc::CursorState{3, 7, false});
  EXPECT_EQ(count(bytes, "\x1b[?25l"), 1u);
  EXPECT_FALSE(model.cursor_visible());
  EXPECT_EQ(renderer.render(page.data(), pc::CursorState{3, 7, false}), "");
  bytes = draw(page, pc::CursorState{3, 7, true});
  EXPECT_EQ(bytes, "\x1b[4;8H\x1b[?25h");
  EXPECT_TRUE(model.cursor_visible());
  EXPECT_EQ(model.row(), 3);
  EXPECT_EQ(model.column(), 7);
  EXPECT_EQ(renderer.render(page.data(), pc::CursorState{3, 7, true}), "");
}

TEST_F(RendererTest, ForgettingTheScreenDrawsItAllAgain) {
  const Page page = pc::filled_text_page('.', 0x07);
  const size_t first = draw(page, hidden).size();
  renderer.forget_screen();
  renderer.forget_cursor();
  EXPECT_EQ(draw(page, hidden).size(), first);
  expect_shows(model, page, Display::colour16);
}

}  // namespace
}  // namespace tty

namespace tty {
namespace {

// The page as a pane's seed put it, with its cells' own looks: "a" in colour 208, an italic
// "b", a wide character across columns 2-3, the rest blanks in the default look.
struct Originals {
  pc::TextPage seed = pc::filled_text_page(' ', 0x07);
  ScreenCopy cells;
  Originals() {
    cells.resize(pc::kTextColumns, pc::kTextRows);
    CellLook orange;
    orange.fg = Colour{Colour::palette, 208, {}};
    CellLook italic;
    italic.italic = true;
    cells.at(0, 0) = ScreenCell{"a", orange, false};
    cells.at(1, 0) = ScreenCell{"b", italic, false};
    cells.at(2, 0) = ScreenCell{"\xe6\xbc\xa2", CellLook{}, true};
    cells.at(3, 0) = ScreenCell{"", CellLook{}, false};
    seed[0] = 'a';
    seed[2] = 'b';
    seed[4] = '?';
  }
};

pc::CursorState hidden_cursor() {
  pc::CursorState cursor;
  cursor.visible = false;
  return cursor;
}

TEST(RendererOriginals, UntouchedCellsKeepTheirLookAndWrittenOnesTakeThePcs) {
  const Originals o;
  Renderer renderer(ansi_caps(Display::colour16));
  renderer.keep_original(o.seed, o.cells);
  pc::TextPage page = o.seed;
  const std::string first = renderer.render(page.data(), hidden_cursor());
  EXPECT_NE(first.find("\x1b[0;38;5;208ma\x1b[0;3mb\x1b[0m\xe6\xbc\xa2"), std::string::npos)
      << first;
  EXPECT_EQ(std::count(first.begin(), first.end(), '?'), 1)  // the one of "hide the cursor"
      << "the wide character's stand-in was drawn";
  // The tool writes over the wide character's right half: its left half is a blank in its own
  // look, the written cell in the PC's colours.
  page[6] = 'x';
  page[7] = 0x1F;
  const std::string second = renderer.render(page.data(), hidden_cursor());
  EXPECT_NE(second.find("\x1b[1;3H \x1b[97;44mx"), std::string::npos) << second;
  // Put back as the seed had it, the wide character is whole again.
  page = o.seed;
  const std::string third = renderer.render(page.data(), hidden_cursor());
  EXPECT_NE(third.find("\x1b[1;3H\x1b[0m\xe6\xbc\xa2"), std::string::npos) << third;
}

TEST(RendererOriginals, OnAnErasedScreenDefaultBlanksAreLeftAsTheyStand) {
  const Originals o;
  Renderer renderer(ansi_caps(Display::colour16));
  renderer.keep_original(o.seed, o.cells);
  renderer.forget_screen(true);
  const std::string erased = renderer.render(o.seed.data(), hidden_cursor());
  renderer.forget_screen(false);
  const std::string unknown = renderer.render(o.seed.data(), hidden_cursor());
  EXPECT_EQ(std::count(erased.begin(), erased.end(), ' '), 0) << erased;
  // Unknown, every blank is written in its own look.
  EXPECT_GT(std::count(unknown.begin(), unknown.end(), ' '), pc::kTextCells - 10);
}

// A wide character read on the page's last column, its right half beyond the page: on a terminal
// wider than the page it is drawn whole across the edge; where the page ends the terminal, a
// blank in its look stands for it.
TEST(RendererOriginals, AWideCharacterAcrossThePagesRightEdge) {
  Originals o;
  CellLook blue;
  blue.bg = Colour{Colour::palette, 4, {}};
  o.cells.at(pc::kTextColumns - 1, 1) = ScreenCell{"\xe6\x9c\xac", blue, true};
  o.seed[(pc::kTextColumns * 2 - 1) * 2] = '?';
  for (bool wider : {true, false}) {
    RendererCaps caps = ansi_caps(Display::colour16);
    caps.room_past_page = wider;
    Renderer renderer(caps);
    renderer.keep_original(o.seed, o.cells);
    const std::string drawn = renderer.render(o.seed.data(), hidden_cursor());
    const std::string row = std::string(pc::kTextColumns - 1, ' ') + "\x1b[44m" +
                            (wider ? "\xe6\x9c\xac" : " ") + "\x1b[3;1H";
    EXPECT_NE(drawn.find(row), std::string::npos) << wider << " " << drawn;
  }
}

}  // namespace
}  // namespace tty
