// The terminal front end.
#include "platform/term/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/pc/keyboard_layout.h"
#include "platform/term/cp437.h"
#include "platform/term/key_decoder.h"
#include "platform/term/renderer.h"
#include "platform/term/screen_sources.h"
#include "platform/term/signals.h"
#include "platform/term/system_io.h"

namespace tty {

namespace {

// Key reports that tell Shift+Space (and Ctrl or Alt with other keys) from the plain key, asked
// for while a tool is up: xterm's modifyOtherKeys at level 2 (CSI 27;2;32~; tmux passes it on
// as CSI 32;2u), reset on leave, and the kitty keyboard protocol's flags, pushed on the
// terminal's own stack of flags and popped on leave, so that a program under the resident gets
// its own flags back. Its disambiguate flag (1) alone still sends Shift+Space as a space; every
// key as a report (8) does not, and the shifted key in the report (4) makes Shift+= a "+"
// whatever the keyboard's layout. A terminal that has neither ignores them, and still sends a
// plain space for Shift+Space.
const char kModifiedKeysOn[] = "\x1b[>4;2m";
const char kModifiedKeysOff[] = "\x1b[>4m";
const char kKittyKeysOn[] = "\x1b[>13u";
const char kKittyKeysOff[] = "\x1b[<u";

// The Linux console knows neither; the kitty pair is kept from it, as it reads CSI u as "restore
// the cursor".
bool linux_console_type(const char* type) {
  return type != nullptr && std::string(type).rfind("linux", 0) == 0;
}
// Real time ahead of the emulated clock by more than this is not made up by a later busy wait.
constexpr uint64_t kPaceSlackNs = 20'000'000;
// The terminal's bytes are read ahead of the keys the program takes up to this many; the rest
// wait in the terminal's own input queue (and a paste's writer waits with them), so a paste of
// any length is kept whole without being held in memory all at once.
constexpr size_t kMaxReadAhead = 64 * 1024;

Display display_for(pc::MachineKind kind, int colours) {
  if (kind == pc::MachineKind::mono) return Display::mono;
  return colours >= 16 ? Display::colour16 : Display::colour8;
}

// The terminal's own sequences for drawing the page with its row 0 on the terminal's row `top`.
// Erasing to the end of a row would also erase what the terminal shows right of the page.
RendererCaps renderer_caps(const Capabilities& caps, pc::MachineKind kind, int top, int width,
                           const std::array<char32_t, 256>& glyphs) {
  RendererCaps render = ansi_caps(display_for(kind, caps.colours));
  render.glyphs = glyphs;
  render.move_to = [top](int row, int column) { return cursor_to(row + top, column); };
  if (!caps.hide_cursor.empty()) render.hide_cursor = caps.hide_cursor;
  if (!caps.show_cursor.empty()) render.show_cursor = caps.show_cursor;
  render.erase_line = width > pc::kTextColumns ? std::string() : caps.erase_line;
  render.erase_uses_background = caps.background_erase;
  render.first_row = top < 0 ? -top : 0;
  render.room_past_page = width > pc::kTextColumns;
  return render;
}

// The console's teletype acts on these; every other byte is a glyph.
bool teletype_control(unsigned char byte) {
  return byte == '\r' || byte == '\n' || byte == '\b' || byte == '\a';
}

// Some cell of the page holds a glyph, not a blank.
bool page_shows_text(const pc::TextPage& page) {
  for (int i = 0; i < pc::kTextCells; ++i) {
    if (page[i * 2] != ' ' && page[i * 2] != 0) return true;
  }
  return false;
}

bool bios_buffer_empty() {
  return pc::peekw(pc::kBiosSegment, pc::kBdaBufferHead) ==
         pc::peekw(pc::kBiosSegment, pc::kBdaBufferTail);
}

}  // namespace

std::string too_small_notice(const std::string& program, int width, int height) {
  std::string text = program + " needs 80\u00d7" + std::to_string(kLeastRows) +
                     ": the terminal is " + std::to_string(width) + "\u00d7" +
                     std::to_string(height);
  // The last column stays free, so that the terminal never wraps; the cut falls between
  // characters (the sign × is the only one of two bytes).
  std::string cut;
  int columns = 0;
  for (size_t i = 0; i < text.size() && columns < width - 1; ++columns) {
    const size_t length = (static_cast<unsigned char>(text[i]) & 0xE0) == 0xC0 ? 2 : 1;
    cut += text.substr(i, length);
    i += length;
  }
  return cut;
}

Terminal::Terminal(std::string program)
    : program_(std::move(program)), seed_(std::make_unique<SeedScreen>()) {}

Terminal::~Terminal() {
  close();
}

bool Terminal::check_terminal(std::string* why) {
  if (!isatty(in_fd_) || !isatty(out_fd_) || !read_size()) {
    *why = "standard input and output must be a terminal";
    return false;
  }
  if (too_small()) {
    *why = "the terminal has " + std::to_string(width_) + " columns and " +
           std::to_string(height_) + " rows; 80 by " + std::to_string(kLeastRows) + " are needed";
    return false;
  }
  return load_terminfo(std::getenv("TERM"), out_fd_, &caps_, why);
}

bool Terminal::open(pc::MachineKind kind, std::string* why) {
  if (open_) return true;
  kind_ = kind;
  if (!check_terminal(why)) return false;
  termios found{};
  if (tcgetattr(in_fd_, &found) != 0 || pipe2(wake_fds_, O_NONBLOCK | O_CLOEXEC) != 0) {
    *why = "the terminal's modes cannot be read";
    unload_terminfo();
    return false;
  }
  const char* type = std::getenv("TERM");
  kitty_keys_on_ = linux_console_type(type) ? "" : kKittyKeysOn;
  kitty_keys_off_ = linux_console_type(type) ? "" : kKittyKeysOff;
  key_reports_on_ = kModifiedKeysOn + kitty_keys_on_;
  key_reports_off_ = kitty_keys_off_ + kModifiedKeysOff;
  keys_ = std::make_unique<KeyDecoder>(type);
  if (!keys_->ok()) keys_ = std::make_unique<KeyDecoder>("xterm");
  install_signal_handlers(TerminalModes{in_fd_, out_fd_, found}, wake_fds_[1]);
  take_over();
  seed_screen();
  lower_page(height_, seed_.get());
  place_page();
  return true;
}

// Raw input (the signal characters are keys), modified-key reports and the keypad's own sequences.
void Terminal::take_over() {
  SignalBlock block;
  const termios found = found_modes();
  const termios modes = program_modes(found);
  tcsetattr(in_fd_, TCSANOW, &modes);  // not TCSAFLUSH: keys typed ahead stay
  int waiting = 0;
  if ((found.c_iflag & ICRNL) && ioctl(in_fd_, FIONREAD, &waiting) == 0 && waiting > 0) {
    typed_ahead_left_ = static_cast<size_t>(waiting);
  }
  open_ = true;
  update_sequences();
  send(key_reports_on_ + caps_.keypad_on);
}

SourceContext Terminal::source_context() {
  SourceContext context;
  context.tty_fd = in_fd_;
  context.mono = kind_ == pc::MachineKind::mono;
  context.send = [this](const std::string& bytes) { send(bytes); };
  context.typed_ahead = [this](const char* bytes, size_t length) {
    std::string keys(bytes, length);
    typed_ahead_enter(keys.data(), keys.size());
    keys_->push(keys.data(), keys.size());
  };
  return context;
}

void Terminal::use_source(std::unique_ptr<ScreenSource> source) {
  given_source_ = std::move(source);
}

// The first source that can be used here and reads the screen; the cursor report always does.
void Terminal::seed_screen() {
  const SourceContext context = source_context();
  std::vector<std::unique_ptr<ScreenSource>> sources = screen_sources();
  if (given_source_) sources.insert(sources.begin(), std::move(given_source_));
  for (std::unique_ptr<ScreenSource>& source : sources) {
    if (!source->usable(context)) continue;
    auto read = std::make_unique<SeedScreen>();
    if (!source->read(context, read.get())) continue;
    seed_ = std::move(read);
    source_ = std::move(source);
    in_popup_ = seed_->in_popup;
    if (!source_->alternate_screen_works()) {
      caps_.enter_alternate.clear();
      caps_.leave_alternate.clear();
      draws_in_place_ = true;
    }
    return;
  }
}

// The terminal's size, into width_ and height_; false when it cannot be had.
bool Terminal::read_size() {
  winsize size{};
  if (ioctl(out_fd_, TIOCGWINSZ, &size) != 0) return false;
  width_ = size.ws_col;
  height_ = size.ws_row;
  return true;
}

bool Terminal::too_small() const {
  return width_ < pc::kTextColumns || height_ < kLeastRows;
}

// The page sits over the rows it was read from, or as near to them as the terminal allows now; on
// a terminal of fewer rows than the page its last row is the terminal's last, and the rows above
// the top edge are not drawn.
void Terminal::place_page() {
  int top = seed_->top_row;
  if (top + pc::kTextRows > height_) top = height_ - pc::kTextRows;
  const int highest = height_ < pc::kTextRows ? height_ - pc::kTextRows : 0;
  if (top < highest) top = highest;
  page_top_ = top;
  renderer_ = std::make_unique<Renderer>(renderer_caps(caps_, kind_, top, width_, seed_->glyphs));
  renderer_->keep_original(seed_->original);
}

void Terminal::start_machine() {
  pc::start(kind_, this);
  pc::seed_text_page(seed_->page);
  pc::set_cursor_position(seed_->cursor_row, seed_->cursor_column);
  base_ = pc::copy_text_page();
  base_cursor_ = pc::cursor_state();
  const int column = seed_->terminal_column >= 0 ? seed_->terminal_column : seed_->cursor_column;
  teletype_ = TerminalCursor{width_, height_, seed_->top_row, seed_->top_row + seed_->cursor_row,
                             column, false};
  // A popup starts blank: the page is drawn as soon as the program waits, prompt and all.
  if (in_popup_) start_drawing();
}

// The bytes that give the terminal back; with_page false where the page is put back otherwise.
std::string Terminal::leave_sequence(bool with_page) const {
  std::string leave;
  if (drawing_) {
    leave += caps_.reset_attributes;
    if (!caps_.enter_alternate.empty()) {
      leave += kitty_keys_off_ + caps_.leave_alternate;
    } else if (with_page) {
      leave += restore_page_;
    }
    leave += caps_.show_cursor.empty() ? std::string("\x1b[?25h") : caps_.show_cursor;
  }
  return leave + caps_.keypad_off + key_reports_off_;
}

// Leaving a screen the caller puts back: the looks and the keys as found, the screen as it is.
std::string Terminal::leave_in_place() const {
  return caps_.reset_attributes + caps_.keypad_off + key_reports_off_;
}

bool Terminal::screen_kept_by_caller() const {
  return source_ && source_->screen_kept_by_caller();
}

void Terminal::update_sequences() {
  std::string enter = key_reports_on_ + caps_.keypad_on;
  if (drawing_ && !caps_.enter_alternate.empty()) enter += caps_.enter_alternate + kitty_keys_on_;
  set_terminal_sequences(leave_sequence(true), enter);
}

void Terminal::close() {
  if (!open_) return;
  {
    SignalBlock block;
    // The Linux console gets its cells back byte for byte, and its cursor with them.
    const bool cells_back = source_ && source_->puts_back();
    if (screen_kept_by_caller()) {
      send(leave_in_place());
    } else {
      // Only the cells the tool changed go back, each as it was read.
      if (draws_in_place_ && drawing_ && !too_small()) {
        // The cells go back unwritten: each in the look it was read with.
        restore_page_ = renderer_->render(base_.data(), pc::WrittenCells(), base_cursor_) +
                        caps_.reset_attributes;
      }
      send(leave_sequence(!cells_back));
      if (source_) source_->close_alternate(source_context());
    }
    if (cells_back && !source_->put_back(source_context())) send(restore_page_);
    // The shell's next prompt starts on a line of its own, not after tallix's.
    if (console_line_open_ && !screen_kept_by_caller()) send("\r\n");
    const termios found = found_modes();
    tcsetattr(in_fd_, TCSADRAIN, &found);
    open_ = false;
  }
  remove_signal_handlers();
  for (int& fd : wake_fds_) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  unload_terminfo();
  if (pc::front_end() == this) pc::set_front_end(nullptr);
}

void Terminal::send(const std::string& bytes) {
  if (bytes.empty()) return;
  SignalBlock block;
  write_fully(out_fd_, bytes.data(), bytes.size());
  bytes_sent_ += bytes.size();
}

// The user's screen stays as it is until a tool draws; the drawing goes to the alternate screen.
void Terminal::present() {
  handle_events();
  if (!open_) return;
  const pc::TextPage now = pc::copy_text_page();
  if (!drawing_) {
    if (now == base_) return;
    start_drawing();
  }
  if (too_small()) {
    show_too_small();
    return;
  }
  if (redraw_all_) redraw_all();
  send(renderer_->render(now.data(), pc::written_cells(), pc::cursor_state()));
}

void Terminal::start_drawing() {
  SignalBlock block;
  drawing_ = true;
  // GNU screen's window may keep the user's screen only once asked, or not at all.
  if (!caps_.enter_alternate.empty() && !screen_kept_by_caller() && source_ &&
      !source_->open_alternate(source_context(), caps_.enter_alternate, caps_.leave_alternate,
                               page_shows_text(base_))) {
    caps_.enter_alternate.clear();
    caps_.leave_alternate.clear();
    draws_in_place_ = true;
  }
  if (caps_.enter_alternate.empty()) {
    // No alternate screen: leaving draws the user's screen again, where it was read from.
    Renderer restore(renderer_caps(caps_, kind_, seed_->top_row, width_, seed_->glyphs));
    restore.keep_original(seed_->original);
    restore_page_ =
        restore.render(base_.data(), pc::WrittenCells(), base_cursor_) + caps_.reset_attributes;
    if (source_) source_->keep(source_context());
  } else if (!screen_kept_by_caller()) {
    // The alternate screen has a stack of kitty keyboard flags of its own.
    send(caps_.enter_alternate + kitty_keys_on_);
  }
  renderer_->keep_original(seed_->original);
  redraw_all_ = true;
  if (draws_in_place_) {
    // The terminal shows the screen that was read: the tool draws only its own cells over it.
    renderer_->assume_shown(base_.data());
    renderer_->forget_cursor();
    redraw_all_ = false;
  }
  update_sequences();
}

// The whole screen again: on the alternate screen the user's cells around the page, then the
// page. Without an alternate screen the cells around the page were never touched.
void Terminal::redraw_all() {
  redraw_all_ = false;
  notice_shown_ = false;
  if (!caps_.enter_alternate.empty()) {
    std::string bytes = caps_.reset_attributes + caps_.erase_screen;
    bytes += draw_around_page(seed_->whole, PagePlace{page_top_, 0, width_, height_}, cursor_to);
    send(bytes);
  }
  renderer_->forget_screen(!caps_.enter_alternate.empty());
  renderer_->forget_cursor();
}

// One line, alone, until the terminal is large enough again: then everything is drawn anew.
void Terminal::show_too_small() {
  if (notice_shown_) return;
  notice_shown_ = true;
  redraw_all_ = true;
  std::string bytes = caps_.reset_attributes + caps_.erase_screen + cursor_to(0, 0);
  bytes += too_small_notice(program_, width_, height_);
  bytes += caps_.hide_cursor.empty() ? std::string("\x1b[?25l") : caps_.hide_cursor;
  send(bytes);
}

void Terminal::handle_events() {
  char drain[64];
  while (wake_fds_[0] >= 0 && read(wake_fds_[0], drain, sizeof drain) > 0) {
  }
  if (take_resumed()) {
    pacing_ = false;
    screen_unknown();
  }
  if (take_resized()) {
    read_size();  // where it cannot be had, the size known last stands
    place_page();
    screen_unknown();
  }
}

// The terminal's screen may show anything now: the next drawing draws it whole, or the notice.
void Terminal::screen_unknown() {
  redraw_all_ = true;
  notice_shown_ = false;
}

// Reads what the terminal has, waiting up to timeout_ms (-1: as long as it takes) for it.
Terminal::Input Terminal::wait_input(int timeout_ms) {
  pollfd fds[3] = {{in_fd_, POLLIN, 0}, {wake_fds_[0], POLLIN, 0}, {end_input_fd_, POLLIN, 0}};
  const int ready = poll(fds, 3, timeout_ms);
  if (ready < 0 && errno == EINTR) return Input::woken;
  if (ready < 0) {
    end_of_input_ = true;
    return Input::end;
  }
  if (ready == 0) return Input::timeout;
  if (fds[2].revents != 0) {
    end_of_input_ = true;
    return Input::end;
  }
  if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
    char buffer[4096];
    const ssize_t n = read(in_fd_, buffer, sizeof buffer);
    if (n > 0 && leaves_prompt(buffer, static_cast<size_t>(n))) {
      prompt_left_by_key_ = true;
      end_of_input_ = true;
      return Input::end;
    }
    if (n > 0) {
      typed_ahead_enter(buffer, static_cast<size_t>(n));
      keys_->push(buffer, static_cast<size_t>(n));
      return Input::bytes;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return Input::woken;
    end_of_input_ = true;
    return Input::end;
  }
  return Input::woken;
}

bool Terminal::leaves_prompt(const char* bytes, size_t length) const {
  if (drawing_) return false;
  for (const std::string& key : prompt_leave_keys_) {
    if (!key.empty() && length >= key.size() &&
        key.compare(0, key.size(), bytes, key.size()) == 0) {
      return true;
    }
  }
  return false;
}

// Keys typed before the terminal was taken over went through the tty's own input modes: ICRNL
// made each Enter a line feed.
void Terminal::typed_ahead_enter(char* bytes, size_t length) {
  for (size_t i = 0; i < length && typed_ahead_left_ > 0; ++i, --typed_ahead_left_) {
    if (bytes[i] == '\n') bytes[i] = '\r';
  }
}

// Whole keys read so far go into the BIOS buffer, as the keyboard interrupt puts them there,
// while it has room; the others wait their turn in the decoder, so that none is lost. True when
// the bytes end in a sequence that may go on.
bool Terminal::deliver_keys(bool force) {
  pc::KeyEvent key{};
  while (pc::keyboard_has_room()) {
    switch (keys_->next(pc::num_lock_on(), force, &key)) {
      case KeyDecoder::Result::key:
        pc::keyboard_interrupt(key.word, key.shift_bits);
        break;
      case KeyDecoder::Result::again:
        return true;
      case KeyDecoder::Result::none:
        return false;
    }
  }
  return false;
}

// Keys that the program has not taken yet: in the BIOS buffer or waiting for room in it.
bool Terminal::keys_waiting() const {
  return !bios_buffer_empty() || keys_->has_pending();
}

// Reads what the terminal has now, as far as the read-ahead allows.
void Terminal::read_ready_input() {
  while (keys_->buffered() < kMaxReadAhead && wait_input(0) == Input::bytes) {
  }
}

// Reads what the terminal has and moves its keys into the BIOS buffer. Bytes that may begin a
// longer sequence (Esc) wait a moment for the rest, then count as they stand; a resize or a
// resume in that moment is taken note of (the wake pipe drained), and the wait goes on.
void Terminal::take_keys() {
  // With the buffer full and more keys decoded, the terminal need not be asked for more yet.
  deliver_keys(false);
  if (!pc::keyboard_has_room() && keys_->has_pending()) return;
  read_ready_input();
  uint64_t deadline = monotonic_ns() + static_cast<uint64_t>(keys_->wait_ms()) * 1'000'000u;
  while (deliver_keys(false)) {
    const uint64_t now = monotonic_ns();
    const int left = now < deadline ? static_cast<int>((deadline - now + 999'999) / 1'000'000) : 0;
    const Input input = left > 0 ? wait_input(left) : Input::timeout;
    if (input == Input::woken) {
      handle_events();
    } else if (input == Input::bytes) {
      if (keys_->buffered() >= kMaxReadAhead) return;
      deadline = monotonic_ns() + static_cast<uint64_t>(keys_->wait_ms()) * 1'000'000u;
    } else {
      deliver_keys(true);
      return;
    }
  }
}

void Terminal::poll_keys() {
  if (open_) take_keys();
}

void Terminal::wait_keys() {
  if (!open_) {
    pc::keyboard_interrupt(pc::kKeyEsc, 0);
    return;
  }
  pacing_ = false;
  for (;;) {
    present();
    take_keys();
    if (!bios_buffer_empty()) return;
    if (end_of_input_) {
      pc::keyboard_interrupt(pc::kKeyEsc, 0);
      return;
    }
    rang_in_burst_ = false;  // every key is taken: the next beep rings
    wait_input(-1);
  }
}

// Real time follows the emulated clock from the first step of a busy wait on. While keys wait
// for the program (typed during a key's flash or a beep, or pasted) the pause is cut short: the
// busy wait runs at full speed and shows nothing, so that a paste is worked off at once.
void Terminal::pace(uint64_t clock_ns) {
  if (!open_) return;
  deliver_keys(false);
  if (!keys_waiting()) {
    read_ready_input();
    deliver_keys(false);
  }
  if (keys_waiting()) {
    pacing_ = false;
    return;
  }
  present();
  uint64_t now = monotonic_ns();
  const uint64_t target = pace_real_ns_ + (clock_ns - pace_clock_ns_);
  if (!pacing_ || clock_ns < pace_clock_ns_ || now > target + kPaceSlackNs) {
    pacing_ = true;
    pace_clock_ns_ = clock_ns;
    pace_real_ns_ = now;
    return;
  }
  while (now < target) {
    const uint64_t left = target - now;
    timespec pause{static_cast<time_t>(left / 1'000'000'000u),
                   static_cast<long>(left % 1'000'000'000u)};
    if (nanosleep(&pause, nullptr) != 0 && errno == EINTR) present();
    now = monotonic_ns();
  }
}

// A run of beeps while keys wait (a paste the program beeps at key by key) rings once.
void Terminal::speaker(bool on) {
  if (!open_ || !on) return;
  const bool in_burst = keys_waiting();
  if (in_burst && rang_in_burst_) return;
  rang_in_burst_ = in_burst;
  send(caps_.sound_bell);
}

void Terminal::console_output(const char* text, size_t length) {
  if (!open_) return;
  if (drawing_) return;  // the page has it, and the next drawing shows it
  std::string out;
  for (size_t i = 0; i < length; ++i) {
    const unsigned char byte = static_cast<unsigned char>(text[i]);
    if (teletype_control(byte)) {
      out += static_cast<char>(byte);
    } else {
      // The glyph the page is drawn with: a stand-in where the console's font has none.
      append_utf8(out, seed_->glyphs[byte]);
    }
  }
  send(out);
  if (length > 0) console_line_open_ = text[length - 1] != '\n';
  if (width_ > pc::kTextColumns) {
    // The terminal's line goes on past the page's edge: the page follows the terminal's
    // teletype, not the PC's, so that it stays lined up with the cells around it.
    pc::TextPage page = base_;
    teletype_.width = width_;
    teletype_.height = height_;
    wide_teletype(text, length, seed_->glyphs, &teletype_, &page, &seed_->whole);
    pc::load_text_page(page);
    // Loading the page stores to every cell: the teletype's cells are told by their values here.
    pc::forget_writes();
    const pc::CursorState at = page_cursor(teletype_);
    pc::set_cursor_position(at.row, at.column);
  }
  const pc::TextPage now = pc::copy_text_page();
  note_teletype(base_, now);
  // The terminal showed this text itself, in its own look: part of the user's screen.
  pc::forget_writes();
  base_ = now;
  base_cursor_ = pc::cursor_state();
}

// The cells the teletype wrote before any drawing show as the terminal drew them, in its own
// default look: so they stay while a tool is up. A space written over a space counts as well:
// the terminal drew it in its own look, whatever look the cell had before.
void Terminal::note_teletype(const pc::TextPage& before, const pc::TextPage& after) {
  if (seed_->original.width != pc::kTextColumns || seed_->original.height != pc::kTextRows) return;
  const pc::WrittenCells& written = pc::written_cells();
  for (int i = 0; i < pc::kTextCells; ++i) {
    const bool same = before[i * 2] == after[i * 2] && before[i * 2 + 1] == after[i * 2 + 1];
    if (same && !written[i]) continue;
    seed_->page[i * 2] = after[i * 2];
    seed_->page[i * 2 + 1] = after[i * 2 + 1];
    ScreenCell& cell = seed_->original.cells[i];
    cell = ScreenCell{"", CellLook{}, false};
    append_utf8(cell.text, seed_->glyphs[after[i * 2]]);
  }
}

}  // namespace tty
