// The pass-through loop's rounds.
#include "platform/resident/relay.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace resident {

namespace {

// step() checks kQueueLimit before a read, not after it: with 65535 bytes queued, one full read of
// 65536 takes the terminal's queue to 131071.
constexpr size_t kReadSize = 1 << 16;

}  // namespace

void ByteQueue::append(const char* bytes, size_t length) {
  if (head_ > 0 && head_ == bytes_.size()) {
    bytes_.clear();
    head_ = 0;
  }
  bytes_.append(bytes, length);
}

// True means either emptied or full for now. head_ keeps the place between calls: when 10 of 30
// bytes go, the next call starts at byte 10.
bool ByteQueue::write_to(int fd) {
  while (!empty()) {
    const ssize_t n = write(fd, bytes_.data() + head_, size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return true;
    if (n <= 0) {
      bytes_.clear();
      head_ = 0;
      return false;
    }
    head_ += static_cast<size_t>(n);
  }
  bytes_.clear();
  head_ = 0;
  return true;
}

void Relay::program_output(const char* bytes, size_t length) {
  model_->feed(bytes, length);
  to_terminal_.append(bytes, length);
}

void Relay::read_program() {
  char buffer[kReadSize];
  const ssize_t n = read(fds_.master, buffer, sizeof buffer);
  if (n > 0) {
    program_output(buffer, static_cast<size_t>(n));
    to_terminal_.write_to(fds_.terminal_out);
  } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
    // EIO: every descriptor of the program's side is closed.
    program_closed_ = true;
  }
}

// Reads until EAGAIN, so the master must be non-blocking. kQueueLimit does not apply here:
// whatever is left is queued whole for the flush() that follows in run().
void Relay::drain_program() {
  while (!program_closed_) {
    char buffer[kReadSize];
    const ssize_t n = read(fds_.master, buffer, sizeof buffer);
    if (n > 0) {
      program_output(buffer, static_cast<size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      if (n == 0 || errno != EAGAIN) program_closed_ = true;
      return;
    }
  }
}

// False when the terminal's input has ended.
bool Relay::read_terminal() {
  char buffer[4096];
  const ssize_t n = read(fds_.terminal_in, buffer, sizeof buffer);
  if (n > 0) {
    matcher_->push(buffer, static_cast<size_t>(n));
    return true;
  }
  return n < 0 && (errno == EINTR || errno == EAGAIN);
}

// True when the key came.
bool Relay::take_keys() {
  std::string pass;
  const bool key = matcher_->next(&pass);
  to_program_.append(pass);
  return key;
}

Relay::Event Relay::step(int timeout_ms) {
  // The matcher may already hold a key, from what was typed before the loop or behind an earlier
  // key in the same read, and poll would not wake for those bytes.
  if (take_keys()) return Event::key;
  enum { kTerminalIn, kTerminalOut, kMaster, kWake, kCount };
  pollfd fds[kCount] = {};
  fds[kTerminalIn] = {terminal_closed_ || to_program_.size() >= kQueueLimit ? -1 : fds_.terminal_in,
                      POLLIN, 0};
  fds[kTerminalOut] = {to_terminal_.empty() ? -1 : fds_.terminal_out, POLLOUT, 0};
  short master_events = 0;
  if (!program_closed_ && to_terminal_.size() < kQueueLimit) master_events |= POLLIN;
  if (!to_program_.empty()) master_events |= POLLOUT;
  // poll reports a hangup even when no events are asked for, so an idle entry gets -1; otherwise a
  // closed master would end each wait at once.
  fds[kMaster] = {master_events == 0 ? -1 : fds_.master, master_events, 0};
  fds[kWake] = {fds_.wake, POLLIN, 0};
  // A partial key cuts even an endless wait to 15 ms, so that bytes which turn out not to be the
  // key still reach the program.
  const int wait = matcher_->holding() ? kKeyRestMs : timeout_ms;
  const int ready = poll(fds, kCount, wait);
  if (ready < 0) return errno == EINTR ? Event::woken : Event::none;
  if (ready == 0) {
    // What was kept back as the key's beginning was a key of its own.
    if (matcher_->holding()) to_program_.append(matcher_->release());
    to_program_.write_to(fds_.master);
    return Event::none;
  }
  Event event = Event::none;
  if (fds[kWake].revents & POLLIN) {
    char drain[64];
    // Emptied completely, or the next poll would return at once. Several signals may share one
    // wake-up, since run() looks at its flags and not at the number of bytes.
    while (read(fds_.wake, drain, sizeof drain) > 0) {
    }
    event = Event::woken;
  }
  // A hangup also leads to a read: output may still be waiting, and only the read's own result
  // marks the program closed.
  if (fds[kMaster].revents & (POLLIN | POLLHUP | POLLERR)) read_program();
  if (fds[kMaster].revents & POLLOUT) {
    if (!to_program_.write_to(fds_.master)) program_closed_ = true;
  }
  if (fds[kTerminalOut].revents & (POLLOUT | POLLERR | POLLHUP)) {
    to_terminal_.write_to(fds_.terminal_out);
  }
  if (fds[kTerminalIn].revents & (POLLIN | POLLHUP | POLLERR)) {
    if (!read_terminal()) terminal_closed_ = true;
    // This may hide a wake-up from the same round, but run() checks its signal flags after every
    // event. Bytes typed before the key stay queued until pop_up() flushes them.
    if (take_keys()) return Event::key;
    to_program_.write_to(fds_.master);
  }
  // A wake-up is reported first; program_closed_ stays set, so a later round can still report the
  // closing.
  if (program_closed_ && event == Event::none) return Event::program_closed;
  return event;
}

bool Relay::flush() {
  // Bytes for a closed program are not waited for, as they could keep the loop from ending.
  while (!to_terminal_.empty() || (!to_program_.empty() && !program_closed_)) {
    pollfd fds[2] = {{to_terminal_.empty() ? -1 : fds_.terminal_out, POLLOUT, 0},
                     {to_program_.empty() || program_closed_ ? -1 : fds_.master, POLLOUT, 0}};
    // After EINTR the revents are still zero from the initialiser, so neither queue is written and
    // the loop polls again.
    if (poll(fds, 2, -1) < 0 && errno != EINTR) return false;
    if ((fds[0].revents & (POLLOUT | POLLERR | POLLHUP)) &&
        !to_terminal_.write_to(fds_.terminal_out)) {
      return false;
    }
    if ((fds[1].revents & (POLLOUT | POLLERR | POLLHUP)) && !to_program_.write_to(fds_.master)) {
      program_closed_ = true;
    }
  }
  return true;
}

}  // namespace resident
