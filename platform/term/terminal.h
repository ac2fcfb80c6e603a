// The terminal front end: the machine's text page drawn on the real terminal, the terminal's keys
// as PC keystrokes, the speaker as the bell. The page starts as the screen the user had, tallix's
// prompt goes to the terminal where its cursor stands, and the first drawing of a tool moves to
// the alternate screen, so that leaving gives the user's screen back with the prompt on it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/pc/front_end.h"
#include "platform/pc/pc.h"
#include "platform/term/terminfo.h"
#include "platform/term/wide_teletype.h"

namespace tty {

// The parts stay inside the front end: the program sees neither the key library nor the sources.
class KeyDecoder;
class Renderer;
class ScreenSource;
struct SeedScreen;
struct SourceContext;

// The notice that stands alone on a terminal too small for the page ("tallix needs 80x21: the
// terminal is 60x20", with the sign ×), cut to the columns there are.
std::string too_small_notice(const std::string& program, int width, int height);

class Terminal : public pc::FrontEnd {
 public:
  // The program's name goes into the notice on a terminal too small for the page.
  explicit Terminal(std::string program);
  ~Terminal() override;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Checks that standard input and output are one terminal of at least 80 columns and kLeastRows
  // rows (a shorter one shows the page's lower rows) with a known type,
  // reads the screen as it stands, and takes the terminal over. On failure *why says what is
  // wrong and the terminal has not been touched.
  bool open(pc::MachineKind kind, std::string* why);
  // The screen comes from this source before the table's (a caller that keeps the screen itself,
  // as tallix --resident does). Set before open.
  void use_source(std::unique_ptr<ScreenSource> source);
  // Input that begins with one of these byte sequences before anything has been drawn (at the
  // prompt) is not a key: the input ends there, as if the terminal had closed, and
  // prompt_left_by_key() tells that it happened.
  void leave_prompt_on(std::vector<std::string> sequences) {
    prompt_leave_keys_ = std::move(sequences);
  }
  bool prompt_left_by_key() const { return prompt_left_by_key_; }
  // Input also ends, as if the terminal had closed, once this descriptor is readable (-1: never):
  // tallix --resident's program has ended under the menu.
  void end_input_on(int fd) { end_input_fd_ = fd; }

  // Starts the machine with this front end; its page and cursor become the screen read at open.
  void start_machine();
  // Gives the terminal back as it was found. Also done by the destructor.
  void close();

  // How many bytes went to the terminal so far.
  uint64_t bytes_sent() const { return bytes_sent_; }

  // FrontEnd: the terminal's keys go into the BIOS buffer as they come in.
  void poll_keys() override;
  void wait_keys() override;
  void pace(uint64_t clock_ns) override;
  void speaker(bool on) override;
  void console_output(const char* text, size_t length) override;

 private:
  enum class Input { bytes, woken, timeout, end };

  bool check_terminal(std::string* why);
  void take_over();
  void seed_screen();
  SourceContext source_context();
  bool read_size();
  bool too_small() const;
  void place_page();
  void present();
  void start_drawing();
  void note_teletype(const pc::TextPage& before, const pc::TextPage& after);
  void redraw_all();
  void show_too_small();
  void handle_events();
  void screen_unknown();
  std::string leave_sequence(bool with_page) const;
  std::string leave_in_place() const;
  bool screen_kept_by_caller() const;
  void update_sequences();
  void send(const std::string& bytes);
  Input wait_input(int timeout_ms);
  bool leaves_prompt(const char* bytes, size_t length) const;
  void typed_ahead_enter(char* bytes, size_t length);
  bool deliver_keys(bool force);
  bool keys_waiting() const;
  void read_ready_input();
  void take_keys();

  std::string program_;
  bool open_ = false;
  pc::MachineKind kind_ = pc::MachineKind::vga_colour;
  int in_fd_ = 0, out_fd_ = 1;
  int wake_fds_[2] = {-1, -1};
  Capabilities caps_;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<KeyDecoder> keys_;
  std::unique_ptr<SeedScreen> seed_;
  std::unique_ptr<ScreenSource> source_;  // the one the screen was read from
  pc::TextPage base_{};                   // the user's screen with the prompt: not a drawing
  pc::CursorState base_cursor_;
  bool drawing_ = false;        // a tool has drawn: the page is on the alternate screen
  bool in_popup_ = false;       // a tmux popup over the pane the page was read from
  int width_ = 0, height_ = 0;  // the terminal's size now
  int page_top_ = 0;            // the terminal row of the page's row 0
  bool redraw_all_ = false;     // the next drawing draws the whole screen
  bool notice_shown_ = false;   // the terminal shows the too-small notice
  bool end_of_input_ = false;
  size_t typed_ahead_left_ = 0;     // bytes of input typed before the terminal was taken over
  bool console_line_open_ = false;  // the prompt stands on the terminal without a line end
  TerminalCursor teletype_;         // where the console output stands on the terminal
  bool pacing_ = false;             // real time is tied to the emulated clock
  bool rang_in_burst_ = false;      // the bell rang while keys waited, and they still wait
  std::string key_reports_on_;      // asks the terminal for key reports that tell keys apart
  std::string key_reports_off_;     // and puts its own back
  std::string kitty_keys_on_;       // the kitty protocol's part, also for the alternate screen
  std::string kitty_keys_off_;
  uint64_t pace_clock_ns_ = 0, pace_real_ns_ = 0;
  std::string restore_page_;  // where the terminal has no alternate screen: the user's screen
  uint64_t bytes_sent_ = 0;
  std::unique_ptr<ScreenSource> given_source_;
  std::vector<std::string> prompt_leave_keys_;

  // Over the screen that was read, with no alternate screen (GNU screen): the tool draws only its
  // own cells, and leaving draws back only those.
  bool draws_in_place_ = false;
  bool prompt_left_by_key_ = false;
  int end_input_fd_ = -1;
};

}  // namespace tty
