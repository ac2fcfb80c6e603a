#include "platform/term/tmux_popup.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <string>

#include "tests/support/temp_dir.h"

namespace tty {
namespace {

TEST(TmuxPopup, WhereThePageComesFrom) {
  const struct {
    const char* tmux;
    const char* pane;
    PaneSource source;
  } cases[] = {
      {nullptr, nullptr, PaneSource::none},
      {"", "%1", PaneSource::none},
      {nullptr, "%1", PaneSource::none},  // a pane id without a server to ask
      {"/tmp/tmux-0/default,123,0", "%1", PaneSource::own_pane},
      {"/tmp/tmux-0/default,123,0", nullptr, PaneSource::active_pane},  // a popup
      {"/tmp/tmux-0/default,123,0", "", PaneSource::active_pane},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pane_source(c.tmux, c.pane), c.source)
        << (c.tmux ? c.tmux : "(unset)") << " / " << (c.pane ? c.pane : "(unset)");
  }
}

TEST(TmuxPopup, TheActivePaneAnswer) {
  ActivePane pane;
  ASSERT_TRUE(parse_active_pane("%12 /dev/pts/7\n", &pane));
  EXPECT_EQ(pane.id, "%12");
  EXPECT_EQ(pane.tty, "/dev/pts/7");
  ASSERT_TRUE(parse_active_pane("  %3\t/dev/pts/12 \r\n", &pane));  // any blanks between
  EXPECT_EQ(pane.id, "%3");
  EXPECT_EQ(pane.tty, "/dev/pts/12");
  for (const char* bad : {"", "\n", "%12", "12 /dev/pts/7", "% /dev/pts/7", "%1x /dev/pts/7",
                          "%12 pts/7", "%12 /dev/pts/7 %13", "no server running on /tmp/x"}) {
    ActivePane untouched{"%0", "/dev/pts/0"};
    EXPECT_FALSE(parse_active_pane(bad, &untouched)) << '"' << bad << '"';
    EXPECT_EQ(untouched.id, "%0");
  }
}

TEST(TmuxPopup, APopupIsAnotherTerminalThanThePane) {
  const ActivePane pane{"%3", "/dev/pts/3"};
  EXPECT_FALSE(runs_in_popup(pane, "/dev/pts/3"));  // a job in the pane itself
  EXPECT_TRUE(runs_in_popup(pane, "/dev/pts/4"));
  EXPECT_TRUE(runs_in_popup(pane, "/dev/pts/30"));
  EXPECT_TRUE(runs_in_popup(pane, ""));  // no name for its own terminal: not the pane's
}

// A stand-in for the tmux client that answers as a server with pane %7 active: 100x40, the
// cursor on row 30, each row of the capture naming its number. It logs every command line.
class FakeTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string script =
        "#!/bin/sh\n"
        "echo \"$*\" >> '" +
        dir_.path("log") +
        "'\n"
        "for a in \"$@\"; do last=$a; done\n"
        "case \"$*\" in\n"
        "  *'-t %7'*) exit 1 ;;\n"
        "  *'#{pane_id} #{pane_tty} #{pane_width}'*'; capture-pane -p -e -N') echo '%7 /dev/pts/77 "
        "100 40 3 30  '; i=0; while [ $i -lt 40 ]; do echo row$i; i=$((i+1)); done ;;\n"
        "  *) exit 1 ;;\n"
        "esac\n";
    const std::string tmux = dir_.write("tmux", script);
    ASSERT_EQ(chmod(tmux.c_str(), 0755), 0);
    const char* path = getenv("PATH");
    saved_path_ = path ? path : "";
    ASSERT_EQ(setenv("PATH", (dir_.path() + ":" + saved_path_).c_str(), 1), 0);
  }
  void TearDown() override { setenv("PATH", saved_path_.c_str(), 1); }

  std::string log() const { return dir_.read("log"); }

  temp_dir dir_;
  std::string saved_path_;
};

TEST_F(FakeTmux, ThePageComesFromTheActivePaneAtItsCursor) {
  SeedScreen seed;
  bool in_popup = false;
  ASSERT_TRUE(read_active_pane(-1, false, &seed, &in_popup)) << log();
  EXPECT_TRUE(in_popup);
  // The active pane is asked for without a target, in one call: the server answers the client's
  // pane.
  EXPECT_EQ(log().find('\n'), log().size() - 1) << log();
  EXPECT_NE(log().find("-u display-message -p #{pane_id}"), std::string::npos) << log();
  // The cursor on row 30: the page is rows 6-30, the cursor on the page's last row. The popup
  // lies over those rows, so on its own terminal the page starts at the top.
  EXPECT_EQ(seed.top_row, 0);
  EXPECT_EQ(seed.whole.width, 0) << "the pane's cells would be drawn around the popup's page";
  EXPECT_EQ(seed.cursor_row, 24);
  EXPECT_EQ(seed.cursor_column, 3);
  EXPECT_EQ(std::string(seed.page.begin(), seed.page.begin() + 8), "r\ao\aw\a6\a");
}

TEST_F(FakeTmux, NoAnswerNoPage) {
  // A server that does not know the active pane's size: the page is not read.
  ASSERT_EQ(
      chmod(dir_.write("tmux", "#!/bin/sh\necho '%7 /dev/pts/77'\necho row0\n").c_str(), 0755), 0);
  SeedScreen seed;
  seed.page[0] = 'x';
  bool in_popup = false;
  EXPECT_FALSE(read_active_pane(-1, false, &seed, &in_popup));
  EXPECT_EQ(seed.page[0], 'x');
  EXPECT_FALSE(in_popup);
}

TEST_F(FakeTmux, InCopyModeThePageIsTheViewTheUserLooksAt) {
  // Scrolled back 10 rows, the copy cursor at column 5 of the view's row 12.
  const std::string script =
      "#!/bin/sh\n"
      "echo \"$*\" >> '" +
      dir_.path("log") +
      "'\n"
      "case \"$*\" in\n"
      "  *'capture-pane -p -e -N -S -10 -E 29 -t %7') i=0; while [ $i -lt 40 ]; do echo view$i; "
      "i=$((i+1)); done ;;\n"
      "  *'#{pane_id}'*) echo '%7 /dev/pts/77 100 40 3 30 10 5 12'; echo bottom ;;\n"
      "  *) exit 1 ;;\n"
      "esac\n";
  ASSERT_EQ(chmod(dir_.write("tmux", script).c_str(), 0755), 0);
  SeedScreen seed;
  bool in_popup = false;
  ASSERT_TRUE(read_active_pane(-1, false, &seed, &in_popup)) << log();
  EXPECT_EQ(std::string(seed.page.begin(), seed.page.begin() + 10), "v\ai\ae\aw\a0\a");
  EXPECT_EQ(seed.cursor_row, 12);
  EXPECT_EQ(seed.cursor_column, 5);
}

TEST(PaneAnswer, DescriptionLineThenCapture) {
  ActivePane pane;
  PaneInfo info;
  std::string capture;
  ASSERT_TRUE(
      parse_pane_answer("%3 /dev/pts/4 120 40 7 9   \nrow0\nrow1\n", &pane, &info, &capture));
  EXPECT_EQ(pane.id, "%3");
  EXPECT_EQ(info.width, 120);
  EXPECT_EQ(info.cursor_y, 9);
  EXPECT_EQ(info.scroll, 0);
  EXPECT_EQ(info.view_cursor_x, -1);
  EXPECT_EQ(capture, "row0\nrow1\n");
  for (const char* bad : {"", "%3 /dev/pts/4 120 40 7 9", "%3 /dev/pts/4 120 40\n",
                          "%3 /dev/pts/4 0 40 7 9\n", "3 /dev/pts/4 120 40 7 9\n"}) {
    EXPECT_FALSE(parse_pane_answer(bad, &pane, &info, &capture)) << '"' << bad << '"';
  }
}

}  // namespace
}  // namespace tty
