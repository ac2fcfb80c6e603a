// The manual pages against the programs: every switch of pagino's ARGS table with its default,
// every key of the calculator's key table, every key the chart and the menu act on, each in its
// page's table. The tables come from the programs themselves, so a switch or key added there
// and not described fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "pagino/getxargs.h"
#include "pagino/pagino.h"
#include "platform/headless/headless.h"
#include "platform/pc/pc.h"
#include "tallix/calc_face.h"
#include "tallix/screen.h"
#include "tallix/tallix.h"
#include "tallix/tallix_options.h"
#include "tests/ship/man_page.h"

namespace {

std::string page(const char* name) {
  return man_page::read_file(std::string(SUITE_MAN_DIR) + "/" + name);
}

// Every key named in the first column of the table under the heading.
std::set<std::string> keys_in_table(const std::string& roff, const std::string& heading) {
  std::set<std::string> keys;
  for (const man_page::row& r : man_page::table_after(roff, heading))
    if (!r.cells.empty())
      for (const std::string& key : man_page::key_names(r.cells[0])) keys.insert(key);
  return keys;
}

std::string switch_default(const args_entry& entry) {
  switch (entry.argtype & ARG_TYPE_MASK) {
    case ARG_BOOL:
      return entry.defval.number != 0 ? "yes" : "no";
    case ARG_INT:
      return std::to_string(entry.defval.number);
    case ARG_STRING:
      return entry.defval.text != nullptr ? entry.defval.text : "";
    default:
      return "";
  }
}

TEST(PaginoPage, DescribesEverySwitchOfTheArgsTableWithItsDefault) {
  const std::vector<man_page::row> rows = man_page::table_after(page("pagino.1"), "Switches");
  ASSERT_FALSE(rows.empty());
  for (const args_entry& entry : args_table) {
    for (const char* letter = entry.names; *letter != '\0'; ++letter) {
      const std::string flag = std::string("-") + *letter;
      auto described = std::find_if(rows.begin(), rows.end(), [&](const man_page::row& r) {
        if (r.cells.empty()) return false;
        const std::vector<std::string> names = man_page::key_names(r.cells[0]);
        return std::any_of(names.begin(), names.end(),
                           [&](const std::string& name) { return name.rfind(flag, 0) == 0; });
      });
      ASSERT_NE(described, rows.end()) << flag << " is not in the page's switch table";
      ASSERT_GE(described->cells.size(), 2u);
      EXPECT_EQ(described->cells[1], switch_default(entry)) << flag << "'s default";
    }
  }
}

// How the page names a key that the calculator's table holds by its character code.
std::string calculator_key_name(uint16_t code) {
  static const std::map<uint16_t, std::string> named = {
      {0x08, "Backspace"}, {0x0D, "Enter"}, {0x1B, "Esc"}, {0x20, "Space"}};
  if (code >= 0x01 && code <= 0x06) return std::string(1, static_cast<char>('A' + code - 1));
  auto it = named.find(code);
  if (it != named.end()) return it->second;
  return std::string(1, static_cast<char>(code));
}

TEST(TallixPage, DescribesEveryKeyOfTheCalculatorsKeyTable) {
  const std::set<std::string> keys = keys_in_table(page("tallix.1"), "Calculator keys");
  for (const key_entry& entry : key_table) {
    const std::string name = calculator_key_name(entry.key_code);
    EXPECT_TRUE(keys.count(name)) << name << " is not in the page's calculator table";
  }
}

// The names the PC's keys have in the page, by keystroke word.
std::string pc_key_name(uint16_t word) {
  static const std::map<uint16_t, std::string> named = {
      {0x3B00, "F1"},   {0x4700, "Home"},  {0x4800, "Up"},  {0x4900, "PgUp"},
      {0x4B00, "Left"}, {0x4D00, "Right"}, {0x4F00, "End"}, {0x5000, "Down"},
      {0x5100, "PgDn"}, {0x000D, "Enter"}, {0x001B, "Esc"}};
  auto it = named.find(word);
  return it != named.end() ? it->second : "(a key the page has no name for)";
}

// Runs the chart with one key and then Esc: a key the chart acts on does not beep.
bool chart_takes(uint16_t word) {
  tallix_reset_state();
  pc::Headless pc;
  pc.key(word);
  pc.key(0x011B);
  detect_adapter();
  run_ascii_chart();
  return pc.speaker_ons() == 0;
}

TEST(TallixPage, DescribesEveryKeyTheChartActsOn) {
  const std::set<std::string> keys = keys_in_table(page("tallix.1"), "ASCII chart keys");
  int taken = 0;
  for (unsigned scan = 1; scan < 0x100; ++scan) {  // keys without a character code
    const uint16_t word = static_cast<uint16_t>(scan << 8);
    if (!chart_takes(word)) continue;
    ++taken;
    EXPECT_TRUE(keys.count(pc_key_name(word))) << std::hex << word << " is not in the chart table";
  }
  for (unsigned character = 1; character < 0x100; ++character) {
    if (!chart_takes(static_cast<uint16_t>(character))) continue;
    ++taken;
    EXPECT_TRUE(keys.count(pc_key_name(static_cast<uint16_t>(character))))
        << std::hex << character << " is not in the chart table";
  }
  EXPECT_GT(taken, 0);  // the probe itself works
}

// Which tool a menu key opens, read from the page the tool drew: "" for none.
std::string tool_opened_by(uint8_t character) {
  class Photographer : public pc::Headless {
   public:
    pc::KeyEvent wait_key() override {
      if (++waits == 2) chart_title = row_text(4, 50, 30).find("ASCII Tables") != std::string::npos;
      return Headless::wait_key();
    }
    int waits = 0;
    bool chart_title = false;
  } pc;
  tallix_reset_state();
  pc.key(character);
  pc.key(0x011B);  // leaves whichever tool opened
  tallix_main();
  if (pc.waits < 2) return "";
  return pc.chart_title ? "chart" : "calculator";
}

TEST(TallixPage, DescribesEveryMenuKeyWithTheToolItOpens) {
  const std::vector<man_page::row> rows = man_page::table_after(page("tallix.1"), "Menu keys");
  ASSERT_FALSE(rows.empty());
  std::set<std::string> opening;
  for (unsigned character = 0x20; character < 0x7F; ++character) {
    const std::string tool = tool_opened_by(static_cast<uint8_t>(character));
    if (tool.empty()) continue;
    const std::string key(1, static_cast<char>(character));
    opening.insert(key);
    auto row = std::find_if(rows.begin(), rows.end(), [&](const man_page::row& r) {
      std::vector<std::string> names = man_page::key_names(r.cells[0]);
      return std::find(names.begin(), names.end(), key) != names.end();
    });
    ASSERT_NE(row, rows.end()) << key << " is not in the page's menu table";
    ASSERT_GE(row->cells.size(), 2u);
    EXPECT_NE(row->cells[1].find(tool), std::string::npos) << key << " opens the " << tool;
  }
  EXPECT_FALSE(opening.empty());  // the probe itself works
  // And the other way round: a key the page says opens a tool does open it.
  for (const man_page::row& r : rows) {
    if (r.cells.size() < 2) continue;
    for (const char* tool : {"calculator", "chart"}) {
      if (r.cells[1].find(tool) == std::string::npos) continue;
      for (const std::string& key : man_page::key_names(r.cells[0])) {
        if (key.size() != 1) continue;
        EXPECT_TRUE(opening.count(key)) << key << " opens no tool";
      }
    }
  }
}

// The text of a page's section ".SH <name>", up to the next section.
std::string section_of(const std::string& roff, const std::string& name) {
  const std::string heading = ".SH " + name + "\n";
  const size_t start = roff.find(heading);
  if (start == std::string::npos) return "";
  const size_t end = roff.find("\n.SH ", start + heading.size());
  return roff.substr(start + heading.size(), end - start - heading.size());
}

// Each option of tallix's table has its paragraph in OPTIONS (a .TP whose tag starts with its
// name), and the page names no option that the table does not have.
TEST(TallixPage, DescribesEveryOptionOfTheTable) {
  const std::string options = man_page::plain(section_of(page("tallix.1"), "OPTIONS"));
  ASSERT_FALSE(options.empty());
  std::set<std::string> in_table;
  for (int i = 0; i < OPTION_COUNT; ++i) {
    in_table.insert(option_table[i].name);
    EXPECT_NE(options.find(std::string(".TP\n.B ") + option_table[i].name), std::string::npos)
        << option_table[i].name;
  }
  const std::string tag = ".TP\n.B ";
  for (size_t at = options.find(tag + "--"); at != std::string::npos;
       at = options.find(tag + "--", at + 1)) {
    const size_t name_at = at + tag.size();
    const std::string name =
        options.substr(name_at, options.find_first_of(" \n", name_at) - name_at);
    EXPECT_TRUE(in_table.count(name)) << name << " is in the page, not in the table";
  }
}

// The entry of one exit status in the page's EXIT STATUS section (from its ".TP" and ".B N" to
// the next ".TP" or the section's end) as running text: its lines joined by single blanks.
std::string exit_status_entry(const std::string& roff, int status) {
  const std::string section = section_of(roff, "EXIT STATUS");
  const std::string tag = ".TP\n.B " + std::to_string(status) + "\n";
  const size_t start = section.find(tag);
  if (start == std::string::npos) return "";
  const size_t end = section.find("\n.TP\n", start + tag.size());
  std::string text = man_page::plain(
      section.substr(start + tag.size(), end == std::string::npos ? end : end - start - tag.size()));
  std::replace(text.begin(), text.end(), '\n', ' ');
  std::string joined;
  for (char c : text)
    if (c != ' ' || (!joined.empty() && joined.back() != ' ')) joined += c;
  return joined;
}

// Each message after which a program ends with a failing status is named where the page lists
// that very status: a reader who meets the message, or the status in a script, finds what it
// means there.
TEST(ManPages, ExitStatusNamesEveryFailureMessage) {
  const struct {
    const char* page;
    int status;
    std::vector<const char*> messages;
  } cases[] = {
      {"pagino.1",
       1,
       {"usage listing", "is also an input", "Can't open", "pagino: name: reason",
        "pagino: error reading", "pagino: error writing", "pagino: too many arguments"}},
      {"sentra.1", 1, {"BAD", "W A R N I N G"}},
      {"sentra.1", 2, {"sentra: no memory for the read buffer"}},
      {"tallix.1", 1, {"TALLIX_MACHINE", "TALLIX_KEYS", "not a terminal"}},
      {"tallix.1", 2, {"unknown option"}},
  };
  for (const auto& c : cases) {
    const std::string entry = exit_status_entry(page(c.page), c.status);
    ASSERT_FALSE(entry.empty()) << c.page << " lists no status " << c.status;
    for (const char* message : c.messages)
      EXPECT_NE(entry.find(message), std::string::npos)
          << c.page << ", status " << c.status << ": " << message;
  }
}

}  // namespace
