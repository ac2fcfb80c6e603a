#include "platform/term/renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

#include "platform/pc/text_page.h"
#include "platform/term/cp437.h"
#include "platform/term/linux_console.h"
#include "platform/term/screen_copy.h"
#include "platform/term/screen_seed.h"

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
  // The index is shared with feed(): it comes in at the escape byte and leaves just behind the
  // final byte, where the next text or sequence starts.
  void control(const std::string& b, size_t& i) {
    ASSERT_LT(i + 1, b.size());
    ASSERT_EQ(b[i + 1], '[') << "escape at " << i;
    i += 2;
    bool private_mode = false;
    if (i < b.size() && b[i] == '?') {
      private_mode = true;
      ++i;
    }
    // Starting with one 0 makes "\x1b[m" read as a reset and "\x1b[K" as erase to the end of the
    // row. "11;41" becomes {11, 41}: digits build up the last entry and a semicolon opens a new
    // one.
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
    // Positions are sent counted from 1 and kept from 0, so "\x1b[11;41H" goes to row 10, column
    // 40. A bare "\x1b[H" fails here, since it leaves one parameter.
    if (final_byte == 'H') {
      ASSERT_EQ(params.size(), 2u);
      row_ = params[0] - 1;
      column_ = params[1] - 1;
      ASSERT_TRUE(row_ >= 0 && row_ < pc::kTextRows && column_ >= 0 && column_ < pc::kTextColumns);
      return;
    }
    // Erased cells take the look in force, not the default one: this is the background colour
    // erase that erase_uses_background stands for. The cursor stays where it is.
    if (final_byte == 'K') {
      ASSERT_EQ(params[0], 0);
      for (int c = column_; c < pc::kTextColumns; ++c)
        cells_[row_ * pc::kTextColumns + c] = Cell{U' ', look_};
      return;
    }
    ASSERT_EQ(final_byte, 'm');
    // Parameters are applied one at a time, so a sequence such as 38;5;208 is not understood as a
    // whole: its 38 already fails the test in sgr().
    for (const int p : params) sgr(p);
  }

  // Colours are kept in the terminal's own order, 0 to 7 dark and 8 to 15 bright: 97 gives
  // foreground 15 and 44 gives background 4.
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
    // The first byte tells the length, and the shifted mask keeps its payload bits. E2 96 88 has
    // length 3 and mask 0Fh: 2, then 96h, then 2588h, the full block.
    const int length = first < 0x80 ? 1 : first < 0xE0 ? 2 : first < 0xF0 ? 3 : 4;
    char32_t c = length == 1 ? first : first & (0x7F >> length);
    for (int k = 1; k < length; ++k) c = c << 6 | (static_cast<unsigned char>(b[i + k]) & 0x3F);
    i += static_cast<size_t>(length);
    ASSERT_GE(c, 0x20u) << "control byte in the text";
    // Column 80 is allowed as a resting place after the last cell of a row, as long as a move
    // comes before the next text.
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

// Nothing is clipped: text running past column 79 would go on in the next row, and past the last
// row it would leave the page. Callers choose places that fit, such as six letters at column 74.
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
      // Codes 0, 20h and FFh have no visible glyph, and neither does a cell whose attribute hides
      // it. Such cells must arrive as plain spaces.
      const bool blank = ch == 0 || ch == 0x20 || ch == 0xFF || hides_glyph(attr, display);
      const Look look = hides_glyph(attr, display) ? Look{} : look_of(attr, display);
      SCOPED_TRACE(testing::Message() << "cell " << column << "," << row);
      if (blank) {
        ASSERT_EQ(cell.glyph, U' ');
        // Blanks are not compared with ==, because the renderer may leave a foreground in force
        // that nobody can see on a space.
        ASSERT_TRUE(blank_looks_same(cell.look, look));
      } else {
        ASSERT_EQ(cell.glyph, cp437_to_unicode(ch));
        ASSERT_EQ(cell.look, look);
      }
    }
  }
}

// The search goes on one byte after each match. Tests that count a single letter such as "H" or
// "m" depend on the page's own text not containing it.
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

  // Renderer and model have to stay in step: bytes that change the screen must reach the model, or
  // later differences would be played on an outdated picture. Tests that call render() directly
  // expect no bytes or do not look at the model afterwards.
  std::string draw(const Page& page, pc::CursorState cursor) {
    const std::string bytes = renderer.render(page.data(), cursor);
    model.feed(bytes);
    return bytes;
  }
};

TEST_F(RendererTest, FirstDrawingShowsEveryCellWithGlyphsAndColours) {
  Page page = pc::filled_text_page(0xB1, 0x17);
  // These codes are glyphs on the PC but controls in a terminal. Sent raw, those below 20h would
  // fail in text(), and 7Fh would fail the glyph comparison.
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
  // Row 10, column 40 is 11;41 on the wire. No SGR appears because the look is still in force, and
  // the cursor, already hidden, adds nothing.
  EXPECT_EQ(bytes, "\x1b[11;41HX");
  expect_shows(model, page, Display::colour16);
}

// Drawing over a screen that was read (GNU screen's window): what the terminal shows already is
// not sent, and going back sends only the cells the tool changed.
TEST_F(RendererTest, AScreenAssumedShownIsDrawnOverCellByCell) {
  Page screen = pc::filled_text_page('.', 0x07);
  put(screen, 0, 3, "the user's text", 0x07);
  renderer.assume_shown(screen.data());
  const pc::WrittenCells none;
  EXPECT_EQ(renderer.render(screen.data(), none, hidden).find_first_of("."), std::string::npos);
  Page tool = screen;
  put(tool, 40, 10, "X", 0x07);
  pc::WrittenCells by_the_tool;
  by_the_tool.set(10 * pc::kTextColumns + 40);
  // One move and the cell, after the looks (which the terminal may have any of).
  const std::string there = renderer.render(tool.data(), by_the_tool, hidden);
  EXPECT_EQ(there.rfind("\x1b[11;41H", 0), 0u) << there;
  EXPECT_EQ(there.back(), 'X');
  EXPECT_EQ(count(there, "H"), 1u);
  const std::string back = renderer.render(screen.data(), none, hidden);
  EXPECT_EQ(back.rfind("\x1b[11;41H", 0), 0u) << back;
  EXPECT_EQ(back.back(), '.');
  EXPECT_EQ(count(back, "H"), 1u);
}

TEST_F(RendererTest, ShortUnchangedGapsAreRewrittenLongOnesSkipped) {
  Page page = pc::filled_text_page(' ', 0x07);
  draw(page, hidden);
  put(page, 10, 5, "A", 0x07);
  put(page, 13, 5, "B", 0x07);  // two unchanged cells between: cheaper to write them again
  put(page, 60, 5, "C", 0x07);  // far away: a move
  const std::string bytes = draw(page, hidden);
  // Columns 11 and 12 cost two bytes to write again, while the move "\x1b[6;14H" would cost seven.
  // The 46 cells between B and C are dearer than a move, hence two moves in all.
  EXPECT_EQ(count(bytes, "H"), 2u) << bytes;
  expect_shows(model, page, Display::colour16);
}

TEST_F(RendererTest, BlanksKeepTheAttributesWhenOnlyTheForegroundDiffers) {
  Page page = pc::filled_text_page(' ', 0x17);
  // 1Eh and 17h share background 1 and differ in the foreground alone, which a space does not
  // show.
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
  // One erase for each row: 24 rows are blank throughout, and row 3 is blank after "text". Written
  // out, the 2000 cells would need at least 2000 bytes, far over the limit below.
  EXPECT_EQ(count(bytes, "\x1b[K"), 25u) << bytes;
  EXPECT_LT(bytes.size(), 400u);
  expect_shows(model, page, Display::colour16);
  // Without background colour erase, coloured blanks are written out.
  RendererCaps caps = ansi_caps(Display::colour16);
  caps.erase_uses_background = false;
  // A new renderer knows nothing of the screen, so it has to draw the whole page. Its bytes are
  // counted and not fed to the model, which belongs to the other renderer.
  Renderer plain(caps);
  EXPECT_EQ(count(plain.render(page.data(), hidden), "\x1b[K"), 0u);
}

TEST_F(RendererTest, RandomChangesAlwaysEndAsThePage) {
  // The fixed seed gives the same pages on every run, so a failure can be repeated. The casts keep
  // the low byte, which lets any character and any attribute occur, hidden and blank ones
  // included.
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
    // The model is never reset between rounds, so a cell the renderer wrongly took for unchanged
    // stays wrong and is found by the comparison.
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
  // expect_shows() takes its expectations from hides_glyph() and look_of(). These checks name the
  // results directly, so a mistake in those two functions would show here: 00h hides the 'x', 70h
  // is reverse, 01h underlined and 0Fh bold.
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
  // The page is unchanged, so the bytes are the cursor's alone: first the move, row 3 and column 7
  // counted from 1, then the sequence that shows it.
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
  // Equal sizes mean that the second drawing cost as much as the first, with nothing saved from
  // what the renderer had known.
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
  // The page and the cells describe the same screen and must agree. Even bytes hold the
  // characters, so 0, 2 and 4 are columns 0 to 2. The wide character is '?' in the page at column
  // 2, and its right half at column 3 is a blank there and an empty text in the cells.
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
  renderer.keep_original(o.cells);
  pc::TextPage page = o.seed;
  pc::WrittenCells written;
  const std::string first = renderer.render(page.data(), written, hidden_cursor());
  EXPECT_NE(first.find("\x1b[0;38;5;208ma\x1b[0;3mb\x1b[0m\xe6\xbc\xa2"), std::string::npos)
      << first;
  EXPECT_EQ(std::count(first.begin(), first.end(), '?'), 1)  // the one of "hide the cursor"
      << "the wide character's stand-in was drawn";
  // The tool writes over the wide character's right half: its left half is a blank in its own
  // look, the written cell in the PC's colours.
  page[6] = 'x';
  page[7] = 0x1F;
  written.set(3);
  const std::string second = renderer.render(page.data(), written, hidden_cursor());
  EXPECT_NE(second.find("\x1b[1;3H \x1b[97;44mx"), std::string::npos) << second;
  // Put back as the seed had it, the cell is still one the tool wrote: a blank in the PC's
  // colours, whatever it holds.
  page = o.seed;
  const std::string third = renderer.render(page.data(), written, hidden_cursor());
  EXPECT_EQ(third, "\x1b[1;3H\x1b[0m \x1b[37;40m ") << third;
  // Seeded anew, the wide character is whole again.
  renderer.keep_original(o.cells);
  const std::string fourth = renderer.render(page.data(), pc::WrittenCells(), hidden_cursor());
  EXPECT_NE(fourth.find("\x1b[0m\xe6\xbc\xa2"), std::string::npos) << fourth;
}

TEST(RendererOriginals, OnAnErasedScreenDefaultBlanksAreLeftAsTheyStand) {
  const Originals o;
  Renderer renderer(ansi_caps(Display::colour16));
  renderer.keep_original(o.cells);
  renderer.forget_screen(true);
  const std::string erased = renderer.render(o.seed.data(), pc::WrittenCells(), hidden_cursor());
  renderer.forget_screen(false);
  const std::string unknown = renderer.render(o.seed.data(), pc::WrittenCells(), hidden_cursor());
  EXPECT_EQ(std::count(erased.begin(), erased.end(), ' '), 0) << erased;
  // Unknown, every blank is written in its own look.
  EXPECT_GT(std::count(unknown.begin(), unknown.end(), ' '), pc::kTextCells - 10);
}

// A terminal whose default colours are light: the screen under the program is blanks and text in
// the default look, read back as 07h. A tool draws a box of 07h over it, blanks included, and a
// row of 07h text, as the chart's normal rows are.
struct LightScreen {
  pc::TextPage seed = pc::filled_text_page(' ', 0x07);
  ScreenCopy cells;
  LightScreen() {
    cells.resize(pc::kTextColumns, pc::kTextRows);
    for (ScreenCell& cell : cells.cells) cell = ScreenCell{" ", CellLook{}, false};
    put(seed, 0, 10, "vim text", 0x07);
    for (int i = 0; i < 8; ++i) cells.at(i, 10).text = std::string(1, "vim text"[i]);
  }
};

// The tool's box: columns 2-11 of rows 8-12, the same 07h blanks as the seed, "vim" overdrawn.
void draw_box(pc::TextPage& page, pc::WrittenCells& written) {
  for (int row = 8; row <= 12; ++row) {
    for (int column = 2; column <= 11; ++column) {
      const int index = row * pc::kTextColumns + column;
      page[index * 2] = ' ';
      page[index * 2 + 1] = 0x07;
      written.set(index);
    }
  }
  put(page, 3, 9, "NUL", 0x07);
}

bool in_box(int row, int column) {
  return row >= 8 && row <= 12 && column >= 2 && column <= 11;
}

TEST(RendererWrites, EveryCellATookWroteTakesThePcsColoursAndTheRestTheirOwn) {
  const LightScreen light;
  const Look pc_grey = look_of(0x07, Display::colour16);
  ASSERT_NE(pc_grey, Look{});
  for (const bool erased : {false, true}) {
    SCOPED_TRACE(erased ? "on the erased alternate screen" : "on a screen not known");
    Renderer renderer(ansi_caps(Display::colour16));
    renderer.keep_original(light.cells);
    renderer.forget_screen(erased);
    pc::TextPage page = light.seed;
    pc::WrittenCells written;
    draw_box(page, written);
    ModelTerminal model;
    model.feed(renderer.render(page.data(), written, hidden_cursor()));
    for (int row = 0; row < pc::kTextRows; ++row) {
      for (int column = 0; column < pc::kTextColumns; ++column) {
        SCOPED_TRACE(testing::Message() << "cell " << column << "," << row);
        const ModelTerminal::Cell& cell = model.at(row, column);
        ASSERT_EQ(cell.look, in_box(row, column) ? pc_grey : Look{});
      }
    }
    EXPECT_EQ(model.at(9, 3).glyph, U'N');
    EXPECT_EQ(model.at(10, 1).glyph, U'i');
    EXPECT_EQ(model.at(10, 2).glyph, U' ') << "the box's blank over the text";
    EXPECT_EQ(model.at(10, 7).glyph, U' ');
  }
}

// A cell that becomes written with the value it already held changes its look: it is sent again.
// The Linux console's cells, read from its /dev/vcsa in colour: on either machine the cells the
// tool leaves alone keep the console's colours, bright and blinking ones too; the cell it writes
// takes the machine's look (the monochrome adapter's reverse, or the PC's black on grey).
TEST(RendererOriginals, ConsoleCellsTheToolLeavesKeepTheirColoursOnEitherMachine) {
  std::vector<uint8_t> vcsa{25, 80, 0, 24};
  for (int i = 0; i < pc::kTextCells; ++i) {
    static constexpr uint8_t kAttributes[] = {0x17, 0x4E, 0xC3, 0x07, 0x00, 0x70, 0x01, 0x2F};
    const uint8_t attr = kAttributes[i % 8];
    vcsa.push_back(i % 3 == 0 ? ' ' : static_cast<uint8_t>('A' + i % 26));
    vcsa.push_back(attr);
  }
  SeedScreen seed;
  ASSERT_TRUE(parse_vcsa(vcsa.data(), vcsa.size(), 0, nullptr, &seed));
  keep_console_looks(&seed);
  const int tools_cell = 5 * pc::kTextColumns + 10;
  for (const Display display : {Display::mono, Display::colour8}) {
    SCOPED_TRACE(display == Display::mono ? "monochrome" : "colour");
    Renderer renderer(ansi_caps(display));
    renderer.keep_original(seed.original);
    Page page = seed.page;
    page[tools_cell * 2] = 'x';
    page[tools_cell * 2 + 1] = 0x70;
    pc::WrittenCells written;
    written.set(tools_cell);
    ModelTerminal model;
    model.feed(renderer.render(page.data(), written, hidden_cursor()));
    for (int i = 0; i < pc::kTextCells; ++i) {
      SCOPED_TRACE(testing::Message() << "cell " << i % pc::kTextColumns << "," << i / 80);
      const ModelTerminal::Cell& cell = model.at(i / pc::kTextColumns, i % pc::kTextColumns);
      if (i == tools_cell) {
        EXPECT_EQ(cell.glyph, U'x');
        EXPECT_EQ(cell.look, look_of(0x70, display));
        continue;
      }
      ASSERT_EQ(cell.glyph, static_cast<char32_t>(vcsa[4 + i * 2]));
      ASSERT_EQ(cell.look, look_of(vcsa[5 + i * 2], Display::colour8));
    }
  }
}

TEST(RendererWrites, AWriteOfTheSameValueIsDrawnAgainInThePcsColours) {
  const LightScreen light;
  Renderer renderer(ansi_caps(Display::colour16));
  renderer.keep_original(light.cells);
  pc::WrittenCells written;
  EXPECT_FALSE(renderer.render(light.seed.data(), written, hidden_cursor()).empty());
  EXPECT_EQ(renderer.render(light.seed.data(), written, hidden_cursor()), "");
  written.set(10 * pc::kTextColumns + 1);  // the "i" of "vim", stored again as it was
  EXPECT_EQ(renderer.render(light.seed.data(), written, hidden_cursor()), "\x1b[11;2H\x1b[37;40mi");
}

// A blank page seed gives blank cells in the default look: a cell never written is its text in
// that look (the prompt the terminal wrote itself), and on the erased screen a blank costs
// nothing. A page read with its PC attributes and no cells (the Linux console) is drawn in the
// PC's colours throughout, written or not.
TEST(RendererWrites, ABlankSeedKeepsTheTerminalsLookAndAConsolePageItsAttributes) {
  for (const bool blank_seed : {true, false}) {
    SCOPED_TRACE(blank_seed ? "a blank page seed" : "a page without cells");
    Renderer renderer(ansi_caps(Display::colour16));
    pc::TextPage page = pc::filled_text_page(' ', 0x07);
    put(page, 0, 24, "Press", 0x07);
    pc::WrittenCells written;
    draw_box(page, written);
    // The terminal wrote the prompt itself over the blank page: its cells are the screen's.
    ScreenCopy cells;
    if (blank_seed) {
      cells = blank_page_cells();
      for (int i = 0; i < 5; ++i) cells.at(i, 24).text = std::string(1, "Press"[i]);
    }
    renderer.keep_original(cells);
    renderer.forget_screen(true);
    const std::string bytes = renderer.render(page.data(), written, hidden_cursor());
    ModelTerminal model;
    model.feed(bytes);
    const Look pc_grey = look_of(0x07, Display::colour16);
    for (int row = 0; row < pc::kTextRows; ++row) {
      for (int column = 0; column < pc::kTextColumns; ++column) {
        SCOPED_TRACE(testing::Message() << "cell " << column << "," << row);
        const bool pc_colours = !blank_seed || in_box(row, column);
        ASSERT_EQ(model.at(row, column).look, pc_colours ? pc_grey : Look{});
      }
    }
    EXPECT_EQ(model.at(24, 0).glyph, U'P');
    // The box (50 cells, a move a row) and the prompt, nothing for the default blanks.
    if (blank_seed) {
      EXPECT_LT(bytes.size(), 120u) << bytes;
    }
  }
}

// A terminal of fewer rows than the page: the rows above its top edge are never drawn, and the
// cursor in them is not shown.
TEST(RendererWrites, RowsBeyondTheTopEdgeAreNeverDrawn) {
  RendererCaps caps = ansi_caps(Display::colour16);
  caps.first_row = 2;
  caps.move_to = [](int row, int column) {
    EXPECT_GE(row, 2) << "a move to a row beyond the top edge";
    return "\x1b[" + std::to_string(row - 1) + ";" + std::to_string(column + 1) + "H";
  };
  Renderer renderer(caps);
  const pc::TextPage page = pc::filled_text_page('#', 0x1F);
  const std::string bytes = renderer.render(page.data(), pc::CursorState{1, 5, true});
  EXPECT_EQ(count(bytes, "#"), static_cast<size_t>(23 * pc::kTextColumns));
  EXPECT_EQ(count(bytes, "\x1b[?25h"), 0u);
  EXPECT_NE(bytes.find("\x1b[?25l"), std::string::npos);
  const std::string shown = renderer.render(page.data(), pc::CursorState{2, 5, true});
  EXPECT_EQ(shown, "\x1b[1;6H\x1b[?25h");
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
    renderer.keep_original(o.cells);
    const std::string drawn = renderer.render(o.seed.data(), pc::WrittenCells(), hidden_cursor());
    const std::string row = std::string(pc::kTextColumns - 1, ' ') + "\x1b[44m" +
                            (wider ? "\xe6\x9c\xac" : " ") + "\x1b[3;1H";
    EXPECT_NE(drawn.find(row), std::string::npos) << wider << " " << drawn;
  }
}

}  // namespace
}  // namespace tty
