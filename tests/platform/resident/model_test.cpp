// The model: libvterm fed a program's bytes gives the page, the cells and the modes back.
#include "platform/resident/model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/pc/text_page.h"
#include "platform/resident/burst.h"
#include "platform/resident/model_source.h"

namespace {

void feed(resident::Model& model, const std::string& bytes) {
  model.feed(bytes.data(), bytes.size());
}

// The page holds two bytes a cell, the character and then its attribute.
uint8_t glyph(const tty::SeedScreen& seed, int column, int row) {
  return seed.page[pc::cell_offset(column, row)];
}
uint8_t attribute(const tty::SeedScreen& seed, int column, int row) {
  return seed.page[pc::cell_offset(column, row) + 1];
}

TEST(ResidentModel, SeedsThePageAndTheCellsAroundItWithTheirLooks) {
  resident::Model model(30, 100);
  // 29 lines: the cursor ends on row 28, so the page is rows 4-28.
  for (int i = 0; i < 28; ++i) feed(model, "row " + std::to_string(i) + "\r\n");
  // Column numbers in the sequence count from 1, so 95 puts the f at column 94 and leaves the
  // cursor at 97. The erase in between starts after "red bold" and must not disturb those eight
  // cells.
  feed(model, "\x1b[31mred\x1b[0m \x1b[1;44mbold\x1b[0m\x1b[38;5;208m\x1b[90;3X\x1b[95Gfar");
  const tty::SeedScreen seed = model.seed(false);
  EXPECT_EQ(seed.top_row, 4);
  EXPECT_EQ(seed.cursor_row, 24);
  EXPECT_EQ(seed.cursor_column, 79);  // the cursor at column 97, held inside the page
  EXPECT_EQ(glyph(seed, 0, 0), 'r');
  // The first row of the page is the line "row 4", whose digit stands in column 4.
  EXPECT_EQ(glyph(seed, 4, 0), '4');
  EXPECT_EQ(glyph(seed, 0, 24), 'r');
  // Terminal and PC colour numbers have red and blue swapped: terminal red 1 is attribute 4, and
  // terminal blue 4 is attribute 1. Bold adds the bright bit to the default white, 7 to Fh, which
  // makes 1Fh on blue.
  EXPECT_EQ(attribute(seed, 0, 24), 0x04);  // red on black
  EXPECT_EQ(attribute(seed, 3, 24), 0x07);
  EXPECT_EQ(glyph(seed, 4, 24), 'b');
  EXPECT_EQ(attribute(seed, 4, 24), 0x1F);  // bright white on blue
  // Unlike the page, whole covers the full terminal, so its rows are not shifted by top_row and
  // its colours keep the terminal's numbers. Column 94, outside the page, is still there with its
  // palette colour 208.
  ASSERT_EQ(seed.whole.width, 100);
  ASSERT_EQ(seed.whole.height, 30);
  EXPECT_EQ(seed.whole.at(0, 28).text, "r");
  const tty::Colour red{tty::Colour::palette, 1, {}}, blue{tty::Colour::palette, 4, {}};
  EXPECT_EQ(seed.whole.at(0, 28).look.fg, red);
  EXPECT_EQ(seed.whole.at(4, 28).look.bg, blue);
  EXPECT_TRUE(seed.whole.at(4, 28).look.bold);
  EXPECT_EQ(seed.whole.at(94, 28).text, "f");
  EXPECT_EQ(seed.whole.at(94, 28).look.fg, (tty::Colour{tty::Colour::palette, 208, {}}));
  EXPECT_EQ(seed.whole.at(0, 27).text, "r");
  EXPECT_EQ(seed.whole.at(0, 29).look, tty::CellLook{});
}

TEST(ResidentModel, KeepsWideCharactersAndTheirRightHalves) {
  resident::Model model(25, 80);
  // The three bytes are one character that fills columns 1 and 2, so b stands in column 3. The
  // literal is split because b is a hex digit and would otherwise be read as part of the last
  // escape.
  feed(model,
       "a\xe4\xb8\xad"
       "b");
  const tty::SeedScreen seed = model.seed(false);
  EXPECT_EQ(seed.whole.at(1, 0).text, "\xe4\xb8\xad");
  EXPECT_TRUE(seed.whole.at(1, 0).wide);
  EXPECT_EQ(seed.whole.at(3, 0).text, "b");
  EXPECT_EQ(glyph(seed, 3, 0), 'b');
}

// What is drawn again gives, in a terminal of its own, the same screen.
TEST(ResidentModel, RedrawGivesTheSameScreen) {
  resident::Model model(25, 90);
  feed(model, "\x1b[1;32mgreen\x1b[0m plain \x1b[7;4mrev\r\n\x1b[48;2;10;20;30mrgb\x1b[0m\r\n");
  feed(model, "\x1b[10;85H\x1b[3;9mlast\x1b[0m\x1b[5;7H\xc3\xa9t\xc3\xa9 \xe4\xb8\xad!");
  resident::Model copy(25, 90);
  feed(copy, "junk that the redraw covers\r\n\x1b[41mmore");
  feed(copy, model.redraw() + model.restore());
  EXPECT_EQ(copy.capture(), model.capture());
  resident::Model rows(25, 90);
  feed(rows, "junk that the redraw covers\r\n\x1b[41mmore");
  feed(rows, model.redraw(true) + model.restore());
  EXPECT_EQ(rows.capture(), model.capture());
  EXPECT_EQ(copy.cursor_row(), model.cursor_row());
  EXPECT_EQ(copy.cursor_column(), model.cursor_column());
}

// What a program writes comes back from the model as the terminal (tmux's capture) shows it.
struct Conversion {
  const char* name;
  const char* written;
  const char* first_row;  // the capture's first row
};

const Conversion kConversions[] = {
    {"curly_underline", "\x1b[4:3mc\x1b[0m", "\x1b[0;4:3mc\x1b[0m"},
    {"single_underline", "\x1b[4mu\x1b[0m", "\x1b[0;4mu\x1b[0m"},
    {"double_underline", "\x1b[21mu\x1b[0m", "\x1b[0;21mu\x1b[0m"},
    {"dec_less_greater", "\x1b(0yz\x1b(B", "\xe2\x89\xa4\xe2\x89\xa5"},
    {"dec_lines", "\x1b(0lqk\x1b(B", "\xe2\x94\x8c\xe2\x94\x80\xe2\x94\x90"},
    {"wide_right_half_overwritten",
     "ab\xe6\xbc\xa2"
     "cd\x1b[4GX",
     "ab Xcd"},
    {"wide_left_half_overwritten",
     "ab\xe6\xbc\xa2"
     "cd\x1b[3GX",
     "abX cd"},
    {"indexed_low_colours",
     "\x1b[38;5;1mA\x1b[31mB\x1b[38;5;9mC\x1b[91mD\x1b[48;5;2mE\x1b[42mF\x1b[38:5:3mG\x1b[0m",
     "\x1b[0;38;5;1mA\x1b[0;31mB\x1b[0;38;5;9mC\x1b[0;91mD\x1b[0;91;48;5;2mE\x1b[0;91;42mF"
     "\x1b[0;38;5;3;42mG\x1b[0m"},
    {"indexed_and_rgb_colours", "\x1b[1;38;5;200;48;2;1;2;3mA\x1b[38;2;7;251;300;5mB\x1b[0m",
     "\x1b[0;1;38;5;200;48;2;1;2;3mA\x1b[0;1;5;38;2;7;251;44;48;2;1;2;3mB\x1b[0m"},
    {"wide_whole",
     "ab\xe6\xbc\xa2"
     "cd",
     "ab\xe6\xbc\xa2"
     "cd"},
};

void PrintTo(const Conversion& conversion, std::ostream* out) {
  *out << conversion.name;
}

class ResidentModelConversion : public ::testing::TestWithParam<Conversion> {};

TEST_P(ResidentModelConversion, ComesBackAsTheTerminalShowsIt) {
  resident::Model model(25, 80);
  feed(model, GetParam().written);
  const std::string capture = model.capture();
  std::string row = capture.substr(0, capture.find('\n'));
  // The blanks at the end of the row say nothing.
  while (!row.empty() && row.back() == ' ') row.pop_back();
  EXPECT_EQ(row, GetParam().first_row);
}

INSTANTIATE_TEST_SUITE_P(Written, ResidentModelConversion, ::testing::ValuesIn(kConversions),
                         [](const auto& info) { return std::string(info.param.name); });

// The model is looked at between the two halves of a colour's sequence.
TEST(ResidentModel, KeepsTheFormOfAColourCutInTwo) {
  for (const std::string cut : {"\x1b", "\x1b[", "\x1b[38;5", "\x1b[38;5;1"}) {
    resident::Model model(25, 80);
    feed(model, cut);
    model.cursor_row();
    feed(model, std::string("\x1b[38;5;1mA").substr(cut.size()));
    const std::string want = "\x1b[0;38;5;1mA";
    EXPECT_EQ(model.capture().substr(0, want.size()), want) << cut.substr(1);
  }
}

TEST(ResidentModel, FollowsTheAlternateScreen) {
  resident::Model model(25, 80);
  feed(model, "normal");
  EXPECT_FALSE(model.alternate());
  // Mode 1049 switches to the alternate screen, and Esc [ H puts "alt" at its top left. Leaving it
  // must bring back the normal screen with its text untouched.
  feed(model, "\x1b[?1049h\x1b[Halt");
  EXPECT_TRUE(model.alternate());
  EXPECT_EQ(model.capture().substr(0, 3), "alt");
  feed(model, "\x1b[?1049l");
  EXPECT_FALSE(model.alternate());
  EXPECT_EQ(model.capture().substr(0, 6), "normal");
}

TEST(ResidentModel, PutsBackTheModesTheProgramSet) {
  resident::Model model(25, 80);
  // A mode that the program has not set is not sent.
  EXPECT_EQ(model.restore().find("\x1b[?1h"), std::string::npos);
  // In order, this sets application cursor keys, the application keypad, bracketed paste, two
  // mouse modes, a hidden cursor, margins at rows 3 to 20, a cursor position and bold yellow. The
  // look comes back with a leading 0, so it does not build on whatever the terminal had.
  feed(model, "\x1b[?1h\x1b=\x1b[?2004h\x1b[?1000;1006h\x1b[?25l\x1b[3;20r\x1b[5;6H\x1b[1;33m");
  EXPECT_TRUE(model.modes().bracketed_paste);
  const std::string restore = model.restore();
  for (const char* part : {"\x1b[?1h", "\x1b=", "\x1b[?2004h", "\x1b[?1000h", "\x1b[?1006h",
                           "\x1b[3;20r", "\x1b[5;6H", "\x1b[0;1;33m", "\x1b[?25l"}) {
    EXPECT_NE(restore.find(part), std::string::npos) << part;
  }
  // The margins set the cursor home: they go before the cursor.
  EXPECT_LT(restore.find("\x1b[3;20r"), restore.find("\x1b[5;6H"));
  // A mouse mode that is switched off just drops out of the restore, and 1006 stays because it was
  // not switched off. Keypad, bracketed paste and the cursor are sent in their off or normal form.
  feed(model, "\x1b[?1000l\x1b>\x1b[?2004l\x1b[?25h");
  const std::string after = model.restore();
  EXPECT_EQ(after.find("\x1b[?1000h"), std::string::npos);
  EXPECT_NE(after.find("\x1b[?1006h"), std::string::npos);
  EXPECT_NE(after.find("\x1b>"), std::string::npos);
  EXPECT_NE(after.find("\x1b[?2004l"), std::string::npos);
  EXPECT_NE(after.find("\x1b[?25h"), std::string::npos);
  // The literal is split so that the c is not taken as a hex digit of the escape.
  feed(model,
       "\x1b"
       "c");  // a full reset
  EXPECT_FALSE(model.modes().cursor_keys);
  EXPECT_TRUE(model.modes().reports.empty());
}

TEST(ResidentModel, ModesSplitAcrossWritesAreSeen) {
  resident::Model model(25, 80);
  // The sequence is cut inside its number, so the model has to keep the unfinished part between
  // calls.
  feed(model, "\x1b[?20");
  feed(model, "04h");
  EXPECT_TRUE(model.modes().bracketed_paste);
}

// vim asks for modifyOtherKeys level 2; the menu leaves the terminal at the default.
TEST(ResidentModel, PutsBackTheKeysWithModifiersAsTheProgramAskedForThem) {
  resident::Model model(25, 80);
  EXPECT_EQ(model.restore().find("\x1b[>4"), std::string::npos);
  feed(model, "\x1b[>4;2m");
  EXPECT_NE(model.restore().find("\x1b[>4;2m"), std::string::npos);
  feed(model, "\x1b[>4;1m");
  EXPECT_NE(model.restore().find("\x1b[>4;1m"), std::string::npos);
  // Three ways back to the default: no level, level 0 and a full reset. Each starts from level 2
  // again, and afterwards restore sends nothing for these keys.
  for (const char* off : {"\x1b[>4m", "\x1b[>4;0m",
                          "\x1b"
                          "c"}) {
    feed(model, "\x1b[>4;2m");
    feed(model, off);
    // The leading Esc is skipped to keep the failure message printable.
    EXPECT_EQ(model.restore().find("\x1b[>4"), std::string::npos) << off + 1;
  }
  feed(model, "\x1b[>1;2m");  // another resource's modifiers: not the keys'
  EXPECT_EQ(model.restore().find("\x1b[>4"), std::string::npos);
}

// A shell's last echoed letter and its mode change often come in one read.
TEST(ResidentModel, ModesAfterTextInTheSameWriteAreSeen) {
  resident::Model model(25, 80);
  // The text before the mode change ends in turn in a plain letter, a two-byte character and a
  // DEL, none of which may hide the sequence that follows.
  for (const char* text : {"got", "h\xc3\xa9", "a\x7f"}) {
    feed(model, std::string(text) + "\x1b[?2004h");
    EXPECT_TRUE(model.modes().bracketed_paste) << text;
    feed(model, std::string(text) + "\x1b[?2004l\r\n");
    EXPECT_FALSE(model.modes().bracketed_paste) << text;
  }
  feed(model, "plain \x1b[?1h text \x1b= more");
  EXPECT_TRUE(model.modes().cursor_keys);
  EXPECT_TRUE(model.modes().keypad);
}

TEST(ResidentModel, ResizeKeepsWhatFits) {
  resident::Model model(25, 80);
  feed(model, "kept");
  // Growing keeps the text at the top left, and seed then covers the new size.
  model.resize(40, 120);
  EXPECT_EQ(model.rows(), 40);
  EXPECT_EQ(model.columns(), 120);
  const tty::SeedScreen seed = model.seed(false);
  EXPECT_EQ(seed.whole.width, 120);
  EXPECT_EQ(seed.whole.at(0, 0).text, "k");
}

// The cells the model knows, a row of '#' (known) and '.' (the terminal's own) per row.
std::string known_map(const resident::Model& model) {
  std::string out;
  for (int row = 0; row < model.rows(); ++row) {
    for (int column = 0; column < model.columns(); ++column) {
      out += model.knows(row, column) ? '#' : '.';
    }
    out += '\n';
  }
  return out;
}

struct KnownCase {
  const char* name;
  const char* bytes;  // fed to a 6x10 model
  const char* known;  // rows joined with '|'
};

const KnownCase kKnownCases[] = {
    {"NothingFed", "", "..........|..........|..........|..........|..........|.........."},
    {"TextWritten", "ab\x1b[3;9Hcd",
     "##........|..........|........##|..........|..........|.........."},
    {"FullClear", "\x1b[2J", "##########|##########|##########|##########|##########|##########"},
    {"ClearBelow", "\x1b[3;4H\x1b[J",
     "..........|..........|...#######|##########|##########|##########"},
    {"RowErasedToItsEnd", "\x1b[2;5H\x1b[K",
     "..........|....######|..........|..........|..........|.........."},
    {"ScrollCarriesRowsUp", "\x1b[6;1Hx\n",
     "..........|..........|..........|..........|#.........|##########"},
    {"ScrollInsideMargins", "\x1b[2;4r\x1b[4;1H\n\x1b[r",
     "..........|..........|..........|##########|..........|.........."},
    {"InsertedLine", "\x1b[3;1H\x1b[L",
     "..........|..........|##########|..........|..........|.........."},
    {"DeletedCharacters", "\x1b[1;3H\x1b[2P",
     "........##|..........|..........|..........|..........|.........."},
    {"AlternateScreenLeavesTheNormalAsItWas", "\x1b[?1049habc\x1b[2J\x1b[?1049l",
     "..........|..........|..........|..........|..........|.........."},
    {"Reset",
     "\x1b"
     "c",
     "##########|##########|##########|##########|##########|##########"},
};

class ResidentModelKnown : public ::testing::TestWithParam<KnownCase> {};

TEST_P(ResidentModelKnown, KnowsTheCellsTheProgramWroteOrErased) {
  resident::Model model(6, 10);
  feed(model, GetParam().bytes);
  std::string want = GetParam().known;
  std::replace(want.begin(), want.end(), '|', '\n');
  EXPECT_EQ(known_map(model), want + "\n");
  EXPECT_EQ(model.knows_all(), want.find('.') == std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Sequences, ResidentModelKnown, ::testing::ValuesIn(kKnownCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ResidentModelKnown, AResizeForgetsEveryCell) {
  resident::Model model(6, 10);
  feed(model, "\x1b[2J");
  model.resize(8, 12);
  EXPECT_EQ(known_map(model).find('#'), std::string::npos);
}

// A tall terminal whose rows from the page's row 4 down the program erased over the page's
// columns: the rows above and the cells past the page stay the terminal's own, and drawing the
// tool's cells back leaves them alone.
TEST(ResidentModelKnown, DrawsBackTheToolsCellsAloneWhereTheRestIsUnknown) {
  resident::Model model(40, 90);
  for (int row = 19; row < 40; ++row) feed(model, "\x1b[" + std::to_string(row + 1) + "H\x1b[80X");
  // Row 30 the program erased to its end: past the page too.
  feed(model, "\x1b[20;1H\x1b[31mred\x1b[0m\x1b[31;81H\x1b[K\x1b[38;1Hlast");
  // The cursor ends on row 39: the page is rows 15-39, a tool covers rows 19-37 and 39.
  feed(model, "\x1b[40;1H$ ");
  EXPECT_TRUE(model.knows_tool_cells());
  feed(model, "\x1b[19;1H");  // the page is now rows 0-24, whose rows 4-18 the model does not know
  EXPECT_FALSE(model.knows_tool_cells());
  feed(model, "\x1b[40;3H");

  // A terminal that shows other cells everywhere, and the tool's cells drawn back over them.
  resident::Model terminal(40, 90);
  for (int row = 0; row < 40; ++row) {
    feed(terminal, "\x1b[" + std::to_string(row + 1) + "H" + std::string(90, 'z'));
  }
  const std::string back = model.draw_back_tool_cells();
  EXPECT_EQ(back.find("\x1b[J"), std::string::npos);
  EXPECT_EQ(back.find("\x1b[2J"), std::string::npos);
  feed(terminal, back);
  std::string want;
  for (int row = 0; row < 40; ++row) {
    std::string line(90, 'z');
    if ((row >= 19 && row <= 37) || row == 39)
      line.replace(0, row == 30 ? 90 : 80, std::string(row == 30 ? 90 : 80, ' '));
    if (row == 19) line.replace(0, 3, "\x1b[0;31mred\x1b[0m");
    if (row == 37) line.replace(0, 4, "last");
    if (row == 39) line.replace(0, 2, "$ ");
    want += line + "\n";
  }
  EXPECT_EQ(terminal.capture(), want);
}

TEST(ResidentModelKnown, TheMenuDrawsInPlaceOnlyOverUnknownRowsItLeavesAlone) {
  resident::Model fresh(24, 80);
  feed(fresh, "\x1b[4;1H$ ");
  EXPECT_FALSE(resident::menu_in_place(fresh)) << "the face would cover unknown rows";
  resident::Model cleared(24, 80);
  feed(cleared, "\x1b[2J$ ");
  EXPECT_FALSE(resident::menu_in_place(cleared)) << "nothing unknown: the alternate screen";
  resident::Model scrolled(25, 80);
  feed(scrolled, "\x1b[4;1H");
  // 21 lines bring the cursor to the bottom, 21 more scroll rows 4-24 in.
  for (int i = 0; i < 42; ++i) feed(scrolled, "line\r\n");
  feed(scrolled, "$ ");
  EXPECT_TRUE(resident::menu_in_place(scrolled)) << known_map(scrolled);
  feed(scrolled, "\x1b[?1049h");
  EXPECT_FALSE(resident::menu_in_place(scrolled)) << "the program's alternate screen";
}

}  // namespace

namespace {

// A burst fed at once ends as the same bytes fed a line at a time with the model looked at after
// each line (where nothing can be left out).
void expect_burst_as_lines(const std::string& start, const std::string& burst) {
  resident::Model at_once(25, 80), by_line(25, 80);
  feed(at_once, start);
  feed(by_line, start);
  // Asking for the cursor is what counts as looking at the model. Doing it before the burst and
  // after each line makes by_line the reference that has processed every byte.
  by_line.cursor_row();
  for (size_t i = 0; i < burst.size();) {
    // The slice includes its line feed, so each look comes after a complete line.
    const size_t end = std::min(burst.find('\n', i) + 1, burst.size());
    by_line.feed(burst.data() + i, end - i);
    by_line.cursor_row();
    i = end;
  }
  // Pieces of 100,000 bytes end wherever they fall, possibly inside a sequence or between CR and
  // LF, and the result must not depend on that.
  for (size_t i = 0; i < burst.size(); i += 100000) {
    at_once.feed(burst.data() + i, std::min<size_t>(100000, burst.size() - i));
  }
  EXPECT_EQ(at_once.capture(), by_line.capture());
  EXPECT_EQ(at_once.cursor_row(), by_line.cursor_row());
  EXPECT_EQ(at_once.cursor_column(), by_line.cursor_column());
  // Comparing the restore strings also catches a lost look or mode that does not show on the
  // screen.
  EXPECT_EQ(at_once.restore(), by_line.restore());
}

std::string coloured_lines(int count, const std::string& tail) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += "\x1b[3" + std::to_string(i % 8) + ";4" + std::to_string(i % 3) + "mline " +
            std::to_string(i) + (i % 7 == 0 ? std::string(150, 'w') : "") + "\x1b[0m\t\b" + tail +
            "\r\n";
  }
  return text;
}

TEST(ResidentModelBurst, APlainBurstEndsAsFedLineByLine) {
  const std::string starts[] = {
      "",
      "\x1b[2J\x1b[5;10Hstanding text\x1b[41m",  // the cursor high, a background on
      "\x1b[24;70Hlow\x1b[?7l",                  // the cursor low, no autowrap
      "\x1b]0;a title",                          // inside a string: nothing is left out
      "\x1b[5;20r\x1b[10;1Hmargins",             // margins: nothing is left out
      "\x1b[3",                                  // an unfinished sequence
  };
  for (const std::string& start : starts) {
    expect_burst_as_lines(start, coloured_lines(30000, ""));
    // This burst has an erase to the line end in each of its first 20,000 lines and ends with 100
    // lines without one, enough to fill the 25 rows.
    expect_burst_as_lines(start, coloured_lines(20000, "\x1b[K") + coloured_lines(100, ""));
  }
}

TEST(ResidentModelBurst, TheCutFallsAfterACrLfWithEnoughLinesAfter) {
  std::string looks;
  // The text has four line feeds, the last without a CR. Keeping 2 lines cuts at 10, after "b",
  // and the bold sequence in the dropped part is handed back in looks. Keeping 3 cuts at 3, before
  // that sequence, and looks is emptied.
  const std::string bytes = "a\r\n\x1b[1mb\r\nc\r\nd\n";
  EXPECT_EQ(resident::plain_scrolled_away(bytes, 2, &looks), 10u);
  EXPECT_EQ(looks, "\x1b[1m");
  EXPECT_EQ(resident::plain_scrolled_away(bytes, 3, &looks), 3u);
  EXPECT_EQ(looks, "");
  EXPECT_EQ(resident::plain_scrolled_away(bytes, 1, &looks), 13u);
  // With four lines there are never five to keep, so nothing may be dropped.
  EXPECT_EQ(resident::plain_scrolled_away(bytes, 5, &looks), 0u);
  // The cut may not pass a cursor movement: it stays at 3, although a later CR LF would also leave
  // one line.
  EXPECT_EQ(resident::plain_scrolled_away("a\r\n\x1b[Hb\r\nc\r\n", 1, &looks), 3u);
  EXPECT_TRUE(resident::ends_between_sequences("x\x1b[31m", false));
  // The second argument is the state before these bytes. It decides the answer when they hold no
  // sequence, as with "plain"; otherwise the bytes do, and an unfinished colour or title gives
  // false.
  EXPECT_FALSE(resident::ends_between_sequences("x\x1b[31", true));
  EXPECT_FALSE(resident::ends_between_sequences("\x1b]0;title", true));
  EXPECT_TRUE(resident::ends_between_sequences("\x1b]0;title\x1b\\", false));
  EXPECT_TRUE(resident::ends_between_sequences("plain", true));
  EXPECT_FALSE(resident::ends_between_sequences("plain", false));
}

}  // namespace
