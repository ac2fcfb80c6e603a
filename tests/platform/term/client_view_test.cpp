// The client's window composed from its panes and the borders between them.
#include "platform/term/client_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/term/attributes.h"

namespace tty {
namespace {

PaneBox box(const char* id, int left, int top, int width, int height, bool active) {
  PaneBox pane;
  pane.id = id;
  pane.left = left;
  pane.top = top;
  pane.width = width;
  pane.height = height;
  pane.active = active;
  return pane;
}

TEST(ClientView, StylesAsLooks) {
  const struct {
    const char* style;
    const char* sgr;
  } cases[] = {
      {"default", ""},
      {"fg=green", "32"},
      {"fg=brightred,bg=colour236", "91;48;5;236"},
      {"bg=#102030,bold,italics", "1;3;48;2;16;32;48"},
      {"fg=color9,underscore,reverse", "4;7;91"},
      {"fg=nonsense", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(sgr_parameters(look_of_style(c.style)), c.sgr) << c.style;
}

// Two panes side by side over a bottom one, as tmux lays out a 9x6 window:
//   aaaa│bbbb
//   aaaa│bbbb
//   ────┴────
//   cccccccc
TEST(ClientView, PanesAtTheirPlacesAndBordersBetween) {
  WindowLayout layout;
  layout.width = 9;
  layout.height = 6;
  layout.panes = {box("%0", 0, 0, 4, 2, false), box("%1", 5, 0, 4, 2, true),
                  box("%2", 0, 3, 9, 3, false)};
  layout.border = look_of_style("default");
  layout.active_border = look_of_style("fg=green");
  layout.mode = look_of_style("bg=yellow,fg=black");
  layout.panes[2].copy_mode = true;
  layout.panes[2].scroll = 7;
  layout.panes[2].history = 20;
  const std::vector<std::string> captures = {"aaaa\naaaa\n", "\x1b[31mbbbb\nbbbb\n",
                                             "ccccccccc\nccccccccc\nccccccccc\n"};
  const ScreenCopy window = compose_window(layout, captures);
  std::string text;
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 9; ++x) text += window.at(x, y).text;
    text += "\n";
  }
  EXPECT_EQ(text,
            "aaaa\u2502bbbb\naaaa\u2502bbbb\n\u2500\u2500\u2500\u2500\u2534\u2500\u2500\u2500"
            "\u2500\nccc[7/20]\n");
  EXPECT_EQ(sgr_parameters(window.at(8, 3).look), "30;43");
  EXPECT_EQ(sgr_parameters(window.at(5, 0).look), "31");
  // Around the active pane the border takes the active style, elsewhere the other.
  EXPECT_EQ(sgr_parameters(window.at(4, 0).look), "32");
  EXPECT_EQ(sgr_parameters(window.at(8, 2).look), "32");
  EXPECT_EQ(sgr_parameters(window.at(0, 2).look), "");
}

TEST(ClientView, BetweenTwoPanesAloneHalfTheLineIsTheActivePanes) {
  WindowLayout layout;
  layout.width = 9;
  layout.height = 6;
  layout.panes = {box("%0", 0, 0, 4, 6, false), box("%1", 5, 0, 4, 6, true)};
  layout.active_border = look_of_style("fg=green");
  std::string second, first;
  for (int y = 0; y < 6; ++y)
    second += sgr_parameters(compose_window(layout, {}).at(4, y).look) + "|";
  layout.panes[0].active = true;
  layout.panes[1].active = false;
  for (int y = 0; y < 6; ++y)
    first += sgr_parameters(compose_window(layout, {}).at(4, y).look) + "|";
  EXPECT_EQ(second, "||||32|32|");
  EXPECT_EQ(first, "32|32|32|32|||");
}

TEST(ClientView, TheWindowAnswer) {
  // The query asks for the lines the answer is read as: the window, three styles, the panes.
  const std::vector<std::string> query = window_query();
  EXPECT_EQ(std::count(query.begin(), query.end(), "display-message"), 4);
  EXPECT_EQ(query.back().find("#{pane_id}"), 0u);
  WindowLayout layout;
  ASSERT_TRUE(parse_window_answer(
      "160 45 0 0 on top 160 46\ndefault\nfg=green\nbg=yellow,fg=black\n"
      "%0 0 0 80 24 0 3 4 0 0 0 /dev/pts/1\n%2 81 0 79 24 1 5 6 12 1 300 /dev/pts/2\n",
      &layout));
  EXPECT_EQ(layout.width, 160);
  EXPECT_EQ(layout.rows_above, 1);
  ASSERT_EQ(layout.panes.size(), 2u);
  EXPECT_EQ(layout.panes[1].id, "%2");
  EXPECT_EQ(layout.panes[1].left, 81);
  EXPECT_TRUE(layout.panes[1].active);
  EXPECT_EQ(layout.panes[1].cursor_y, 6);
  EXPECT_EQ(layout.panes[1].scroll, 12);
  EXPECT_TRUE(layout.panes[1].copy_mode);
  EXPECT_EQ(layout.panes[1].history, 300);
  EXPECT_EQ(sgr_parameters(layout.mode), "30;43");
  EXPECT_EQ(layout.client_height, 46);
  EXPECT_EQ(layout.panes[1].tty, "/dev/pts/2");
  EXPECT_EQ(sgr_parameters(layout.active_border), "32");
  for (const char* bad :
       {"", "160 45 0 0 on bottom\ndefault\nfg=green\n",
        "160 45   on bottom 160 45\ndefault\nfg=green\nx\n%0 0 0 80 24 0 0 0 0 0 0 /dev/pts/1\n",
        "160 45 0 0 on bottom\ndefault\nfg=green\nx\n%0 0 0 80 24 0 0 0 0 0 0 /dev/pts/1\n",
        "160 45 0 0 on bottom 160 45\ndefault\nfg=green\nx\n%0 0 0 80 24 0 0 0\n",
        "160 45 0 0 on bottom 160 45\nx\ny\nz\n0 0 0 80 24 0 0 0 0 0 0 /dev/pts/1\n",
        // No window of tmux's is so large, and no pane lies outside its window.
        "100000 100000 0 0 on bottom 160 45\nx\ny\nz\n%0 0 0 80 24 0 0 0 0 0 0 /dev/pts/1\n",
        "160 45 0 0 on bottom 160 45\nx\ny\nz\n%0 100 0 80 24 0 0 0 0 0 0 /dev/pts/1\n",
        "160 45 0 0 on bottom 160 45\nx\ny\nz\n%0 0 40 80 24 0 0 0 0 0 0 /dev/pts/1\n",
        "160 45 0 0 on bottom 160 45\nx\ny\nz\n%0 0 0 80 24 0 -1 0 0 0 0 /dev/pts/1\n"}) {
    EXPECT_FALSE(parse_window_answer(bad, &layout)) << '"' << bad << '"';
  }
}

// A zoomed window shows its active pane alone, over the whole window.
TEST(ClientView, AZoomedWindowIsItsActivePane) {
  const std::string panes =
      "%0 0 0 80 24 0 0 0 0 0 0 /dev/pts/1\n%2 0 0 160 45 1 0 0 0 0 0 /dev/pts/2\n"
      "%1 0 25 160 20 0 0 0 0 0 0 /dev/pts/3\n";
  WindowLayout layout;
  ASSERT_TRUE(parse_window_answer(
      "160 45 0 0 off bottom 160 45 off single colour 1\ndefault\nfg=green\nx\n" + panes, &layout));
  ASSERT_EQ(layout.panes.size(), 1u);
  EXPECT_EQ(layout.panes[0].id, "%2");
  EXPECT_TRUE(current_pane_is_the_view(layout));
  ASSERT_TRUE(parse_window_answer(
      "160 45 0 0 off bottom 160 45 off single colour 0\ndefault\nfg=green\nx\n" + panes, &layout));
  EXPECT_EQ(layout.panes.size(), 3u);
}

// The layout comes with the current pane's capture; that capture is used only where it is the
// whole view.
TEST(ClientView, TheCurrentPaneComesWithTheLayout) {
  const std::vector<std::string> query = window_and_pane_query();
  EXPECT_EQ(query.back(), "-N");
  EXPECT_EQ(std::count(query.begin(), query.end(), "capture-pane"), 1);
  const std::string window =
      "100 30 0 0 off bottom 100 30\ndefault\nfg=green\nbg=yellow\n"
      "%0 0 0 100 30 1 2 0 0 0 0 /dev/pts/1\n";
  // The pane's rows may hold anything, the marker's text among them.
  const std::string capture = std::string("$ ls\n") + kCaptureFollows + "\n\n";
  std::string window_part, capture_part;
  ASSERT_TRUE(
      split_window_answer(window + kCaptureFollows + "\n" + capture, &window_part, &capture_part));
  EXPECT_EQ(window_part, window);
  EXPECT_EQ(capture_part, capture);
  EXPECT_FALSE(split_window_answer(window, &window_part, &capture_part));

  WindowLayout layout;
  ASSERT_TRUE(parse_window_answer(window_part, &layout));
  EXPECT_TRUE(current_pane_is_the_view(layout));
  layout.panes[0].scroll = 3;  // scrolled back in copy mode: the view is not the capture's
  EXPECT_FALSE(current_pane_is_the_view(layout));
  ASSERT_TRUE(parse_window_answer(window + "%1 0 0 100 30 0 0 0 0 0 0 /dev/pts/2\n", &layout));
  EXPECT_FALSE(current_pane_is_the_view(layout));  // two panes: each is captured with its view
}

// A pane's default colours are its window-style's; in the active pane window-active-style's where
// it names them. Colours the cell names itself, and its other attributes, stay.
TEST(ClientView, DefaultCellsTakeThePanesWindowStyle) {
  WindowLayout layout;
  ASSERT_TRUE(parse_window_answer(
      "160 45 0 0 off bottom 160 45\ndefault\nfg=green\ndefault\n"
      "%0 0 0 80 45 0 0 0 0 0 0 /dev/pts/1\tfg=colour250,bg=colour236\tbg=#102040\n"
      "%1 81 0 79 45 1 0 0 0 0 0 /dev/pts/2\tfg=colour250,bg=colour236\tbg=#102040\n",
      &layout));
  ASSERT_EQ(layout.panes.size(), 2u);
  EXPECT_EQ(layout.panes[1].tty, "/dev/pts/2");
  const struct {
    int pane;
    const char* capture;
    const char* sgr;
  } cases[] = {
      {0, " ", "38;5;250;48;5;236"},          {1, " ", "38;5;250;48;2;16;32;64"},
      {0, "\x1b[31m ", "31;48;5;236"},        {1, "\x1b[1;44m ", "1;38;5;250;44"},
      {0, "\x1b[7m ", "7;38;5;250;48;5;236"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> captures(2);
    captures[c.pane] = c.capture;
    const ScreenCopy window = compose_window(layout, captures);
    EXPECT_EQ(sgr_parameters(window.at(layout.panes[c.pane].left, 0).look), c.sgr) << c.capture;
    // A cell beyond what the capture wrote is a default one as well.
    const Colour bg =
        c.pane == 0 ? Colour{Colour::palette, 236, {}} : Colour{Colour::rgb, 0, {16, 32, 64}};
    EXPECT_EQ(window.at(layout.panes[c.pane].left + 5, 0).look.bg, bg);
  }
  // The border is drawn in the border styles alone.
  EXPECT_EQ(sgr_parameters(compose_window(layout, {}).at(80, 40).look), "32");
}

// A status line under the page is drawn from tmux's answer, the client's columns that the page
// covers.
TEST(ClientView, TheStatusLineUnderThePage) {
  WindowLayout layout;
  ASSERT_TRUE(parse_window_answer(
      "160 44 0 0 on bottom 160 45\ndefault\nfg=green\nx\n%0 0 0 160 44 1 0 0 0 0 0 /dev/pts/1\n",
      &layout));
  EXPECT_EQ(layout.status_rows, 1);
  EXPECT_TRUE(status_under_page(layout, 20));
  EXPECT_FALSE(status_under_page(layout, 19));
  const std::vector<std::string> query = status_query(layout);
  EXPECT_EQ(query.back(), "#{T:status-format[0]}");
  ScreenCopy page;
  page.resize(pc::kTextColumns, pc::kTextRows);
  draw_status_lines(layout, "bg=green\nL#[align=right]R\n", 80, 20, &page);
  EXPECT_EQ(page.at(79, 24).text, "R");
  EXPECT_EQ(page.at(0, 24).text, " ");
  EXPECT_EQ(sgr_parameters(page.at(0, 24).look), "42");
  EXPECT_EQ(sgr_parameters(page.at(0, 23).look), "");  // above the status line: untouched
  draw_status_lines(layout, "bg=green\nL#[align=right]R\n", 0, 20, &page);
  EXPECT_EQ(page.at(0, 24).text, "L");
}

TEST(ClientView, WhereThePluginPutsThePopup) {
  WindowLayout layout;
  layout.client_width = 160;
  layout.client_height = 45;
  layout.panes = {box("%0", 0, 0, 80, 45, false), box("%1", 81, 0, 79, 45, true)};
  const struct {
    int cursor_y, rows_above, x, y;
  } cases[] = {
      {3, 0, 80, 0},    // moved left inside the client, at the pane's top
      {30, 0, 80, 6},   // the 25 rows that end with the cursor's
      {44, 0, 80, 20},  // and no lower than the client's last row
      {3, 1, 80, 1},    // below a status line at the top
  };
  for (const auto& c : cases) {
    layout.panes[1].cursor_y = c.cursor_y;
    layout.rows_above = c.rows_above;
    int x = -1, y = -1;
    popup_place(layout, &x, &y);
    EXPECT_EQ(x, c.x) << c.cursor_y;
    EXPECT_EQ(y, c.y) << c.cursor_y;
  }
}

TEST(ClientView, ThePopupsPlace) {
  int x = -1, y = -1;
  ASSERT_TRUE(parse_popup_place("80,3", &x, &y));
  EXPECT_EQ(x, 80);
  EXPECT_EQ(y, 3);
  for (const char* bad : {"", "80", "80,", "-1,2", "1,2,3", "a,b", "1,2x"}) {
    EXPECT_FALSE(parse_popup_place(bad, &x, &y)) << bad;
  }
  EXPECT_FALSE(parse_popup_place(nullptr, &x, &y));
}

}  // namespace
}  // namespace tty
