// tmux's pane borders and labels, against what a real tmux 3.3a client showed.
#include "platform/term/tmux_borders.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/term/attributes.h"
#include "platform/term/client_view.h"
#include "platform/term/screen_seed.h"

namespace tty {
namespace {

// A look of the client's 24x9 window, recorded from tmux 3.3a: a client attached in a pane of a
// second server, the looks' options set with set -g; the answer to window_query(), each pane's
// capture-pane -p -e -N, and the second server's capture of the pane the client ran in.
struct Recorded {
  std::string name, answer, panes, client;
};

// client_borders.txt: for each look "@@ name", the answer, "@@ panes", the captures one after
// the other, "@@ client", the client's screen.
std::vector<Recorded> recorded_looks() {
  std::ifstream in(std::string(TERM_TEST_DATA) + "/client_borders.txt", std::ios::binary);
  std::vector<Recorded> looks;
  std::string line, *part = nullptr;
  while (std::getline(in, line)) {
    if (line.rfind("@@ ", 0) == 0) {
      const std::string what = line.substr(3);
      if (what == "panes") {
        part = &looks.back().panes;
      } else if (what == "client") {
        part = &looks.back().client;
      } else {
        looks.push_back(Recorded{what, "", "", ""});
        part = &looks.back().answer;
      }
      continue;
    }
    if (part) *part += line + "\n";
  }
  return looks;
}

// Each pane's capture is its height in lines.
std::vector<std::string> captures_of(const WindowLayout& layout, const std::string& all) {
  std::vector<std::string> captures;
  size_t at = 0;
  for (const PaneBox& pane : layout.panes) {
    size_t end = at;
    for (int row = 0; row < pane.height && end < all.size(); ++row) end = all.find('\n', end) + 1;
    captures.push_back(all.substr(at, end - at));
    at = end;
  }
  return captures;
}

TEST(TmuxBorders, TheWindowAsTheClientShowedIt) {
  const std::vector<Recorded> looks = recorded_looks();
  ASSERT_GE(looks.size(), 11u);
  for (const Recorded& look : looks) {
    WindowLayout layout;
    ASSERT_TRUE(parse_window_answer(look.answer, &layout)) << look.name;
    const ScreenCopy window = compose_window(layout, captures_of(layout, look.panes));
    ScreenCopy client;
    parse_pane_cells(look.client, layout.width, layout.height, &client);
    int differences = 0;
    for (int y = 0; y < layout.height; ++y) {
      for (int x = 0; x < layout.width; ++x) {
        const ScreenCell &got = window.at(x, y), &wanted = client.at(x, y);
        if (got.text == wanted.text && got.look == wanted.look) continue;
        if (++differences > 3) continue;
        ADD_FAILURE() << look.name << ": row " << y << " column " << x << " is '" << got.text
                      << "' " << sgr_parameters(got.look) << ", the client showed '" << wanted.text
                      << "' " << sgr_parameters(wanted.look);
      }
    }
  }
}

TEST(TmuxBorders, LineSets) {
  const struct {
    BorderLines lines;
    const char32_t* glyphs;  // │ ─ ┌ ┐ └ ┘ ┬ ┴ ├ ┤ ┼ in the set
  } cases[] = {
      {BorderLines::single, U"│─┌┐└┘┬┴├┤┼"}, {BorderLines::doubled, U"║═╔╗╚╝╦╩╠╣╬"},
      {BorderLines::heavy, U"┃━┏┓┗┛┳┻┣┫╋"},  {BorderLines::simple, U"|-+++++++++"},
      {BorderLines::number, U"77777777777"},
  };
  const bool joins[11][4] = {{1, 1, 0, 0}, {0, 0, 1, 1}, {0, 1, 0, 1}, {0, 1, 1, 0},
                             {1, 0, 0, 1}, {1, 0, 1, 0}, {0, 1, 1, 1}, {1, 0, 1, 1},
                             {1, 1, 0, 1}, {1, 1, 1, 0}, {1, 1, 1, 1}};
  for (const auto& c : cases) {
    for (int i = 0; i < 11; ++i) {
      EXPECT_EQ(border_glyph(c.lines, joins[i][0], joins[i][1], joins[i][2], joins[i][3], 17),
                c.glyphs[i])
          << static_cast<int>(c.lines) << " " << i;
    }
  }
  EXPECT_EQ(border_lines_of("padded"), BorderLines::single);
  EXPECT_EQ(border_status_of("left"), BorderStatus::off);
}

// Between two panes alone the colour indicator gives each the half of the line beside it; with
// the indicator off, or arrows alone, the whole line is each pane's.
TEST(TmuxBorders, TheHalvesOfTheLineBetweenTwoPanes) {
  const std::vector<PaneFrame> panes = {{0, 0, 4, 6}, {5, 0, 4, 6}};
  const struct {
    BorderIndicators indicators;
    const char* first;  // rows 0-5 of column 4: R the first pane's right side, - not its
  } cases[] = {
      {BorderIndicators::colour, "RRRR--"},
      {BorderIndicators::both, "RRRR--"},
      {BorderIndicators::off, "RRRRRR"},
      {BorderIndicators::arrows, "RRRRRR"},
  };
  for (const auto& c : cases) {
    std::string sides;
    for (int y = 0; y < 6; ++y) {
      const BorderSide side =
          pane_border_side(panes, 0, BorderRules{BorderStatus::off, c.indicators}, 4, y);
      sides += side == BorderSide::right ? 'R' : side == BorderSide::none ? '-' : '?';
    }
    EXPECT_EQ(sides, c.first) << static_cast<int>(c.indicators);
  }
}

TEST(TmuxBorders, Styles) {
  const CellLook base = {Colour{Colour::palette, 2, {}}, Colour{}};
  const struct {
    const char* style;
    const char* sgr;
  } cases[] = {
      {"", "32"},
      {"bold,reverse", "1;7;32"},
      {"reverse default", "32"},
      {"fg=red bg=#102030", "31;48;2;16;32;48"},
      {"fg=colour1,fg=default", "32"},
      {"bold,italics,nobold", "3;32"},
      {"underscore,blink,none", "32"},
      {"align=right,fill=red,list=on", "32"},
      {"fg=nonsense,bg=colour256", "32"},
  };
  for (const auto& c : cases) {
    CellLook look = base;
    apply_style(c.style, base, &look);
    EXPECT_EQ(sgr_parameters(look), c.sgr) << c.style;
  }
}

TEST(TmuxBorders, Labels) {
  const CellLook base = {Colour{Colour::palette, 2, {}}, Colour{}};
  const struct {
    const char* label;
    int columns;
    const char* text;   // the cells' text: "_" a wide character's right half, "~" the border
    const char* looks;  // a letter per cell: g the base, r reverse, y yellow, b a blue fill
  } cases[] = {
      {"#[reverse]1#[default] \"vm\"", 8, "1 \"vm\"~~", "rggggg~~"},
      {"a##b#[fg=yellow]c", 5, "a#bc~", "gggy~"},
      {"abcdef", 4, "abcd", "gggg"},
      {"ab日本", 5, "ab日_~", "gggg~"},
      {"ab日本", 6, "ab日_本_", "gggggg"},
      {"a\x1b[31mb", 7, "a[31mb~", "gggggg~"},
      // Runs of "#" as a real client drew them from these expanded labels.
      {"a#b|a##b|a###b|a####b", 17, "a#b|a#b|a##b|a##b", "ggggggggggggggggg"},
      {"a##[b|a####[b", 10, "a#[b|a##[b", "gggggggggg"},
      {"a###[b]|a#####[reverse]c", 7, "a#|a##c", "ggggggr"},
      {"a#", 3, "a#~", "gg~"},
      {"q#[fg=yellow", 3, "~~~", "~~~"},
      // The parts of #[align=...] at their places; the centre gives way first, then the right.
      {"L#[align=right]R", 6, "L~~~~R", "g~~~~g"},
      {"#[align=centre]C", 6, "~~~C~~", "~~~g~~"},
      {"ab#[align=centre]CC#[align=right]R", 10, "ab~~CC~~~R", "gg~~gg~~~g"},
      {"#[align=absolute-centre]AC", 6, "~~AC~~", "~~gg~~"},
      {"abcdef#[align=right]RR", 6, "abcdef", "gggggg"},
      {"abcd#[align=centre]CC#[align=right]R", 6, "abcdCR", "gggggg"},
      {"ab日 cd", 3, "ab~", "gg~"},
      {"#[fill=blue]x#[align=right,reverse]R", 5, "x   R", "gbbbr"},
  };
  for (const auto& c : cases) {
    const std::vector<std::optional<ScreenCell>> line = label_line(c.label, base, c.columns);
    std::string text, looks;
    for (const std::optional<ScreenCell>& cell : line) {
      text += !cell ? "~" : cell->text.empty() ? "_" : cell->text;
      looks += !cell                                             ? '~'
               : cell->look == base                              ? 'g'
               : cell->look.reverse                              ? 'r'
               : cell->look.bg == Colour{Colour::palette, 4, {}} ? 'b'
                                                                 : 'y';
    }
    EXPECT_EQ(text, c.text) << c.label;
    EXPECT_EQ(looks, c.looks) << c.label;
  }
  EXPECT_TRUE(label_line("abc", base, 0).empty());
}

// Status lines as a real client drew them from the expanded status-format: the window list
// after the left part (or in the centre), the current window in its style, the right part at the
// end; #[default] after #[push-default] goes back to the look pushed.
TEST(TmuxBorders, StatusLines) {
  const std::string list =
      "#[list=left-marker]<#[list=right-marker]>#[list=on]#[range=window|0 list=focus "
      "fg=red,bold]#[push-default]0:bash*#[pop-default]#[norange list=on default] "
      "#[range=window|1 default]#[push-default]1:bash #[pop-default]#[norange default]#[nolist "
      "align=right range=right default]#[push-default]#[fg=yellow]R#[default]x#[pop-default]"
      "#[norange default]";
  const std::string left =
      "#[align=left range=left default]#[push-default][e]#[pop-default]#[norange default]";
  const struct {
    std::string format;
    int list_at;  // where "0:bash*" starts
  } cases[] = {
      {left + "#[list=on align=left]" + list, 3},
      {left + "#[list=on align=centre]" + list, 33},
  };
  const CellLook style = {Colour{Colour::palette, 0, {}}, Colour{Colour::palette, 2, {}}};
  for (const auto& c : cases) {
    const std::vector<ScreenCell> line = status_line(c.format, style, 80);
    ASSERT_EQ(line.size(), 80u);
    std::string text;
    for (const ScreenCell& cell : line) text += cell.text;
    const std::string wanted = "[e]" + std::string(c.list_at - 3, ' ') + "0:bash* 1:bash " +
                               std::string(80 - 2 - c.list_at - 15, ' ') + "Rx";
    EXPECT_EQ(text, wanted);
    EXPECT_EQ(sgr_parameters(line[0].look), "30;42");
    EXPECT_EQ(sgr_parameters(line[c.list_at].look), "1;31;42");
    EXPECT_EQ(sgr_parameters(line[c.list_at + 7].look), "30;42");
    EXPECT_EQ(sgr_parameters(line[78].look), "33;42");
    EXPECT_EQ(sgr_parameters(line[79].look), "30;42");
    EXPECT_EQ(sgr_parameters(line[40 - (c.list_at > 3 ? 30 : 0)].look), "30;42");
  }
}

}  // namespace
}  // namespace tty
