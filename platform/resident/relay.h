// The pass-through between the user's terminal and the program's pseudo-terminal: the program's
// output to the terminal byte for byte as written (and into the model), the user's keys to the
// program, the pop-up key taken out. Every descriptor but the terminal's may take or give less
// than asked at a time; what is not written yet waits in a queue, and a full queue stops the
// reading on its side, so the memory stays bounded and nothing is lost.
#pragma once

#include <cstddef>
#include <string>

#include "platform/resident/key_matcher.h"
#include "platform/resident/model.h"

namespace resident {

// Bytes on their way to a descriptor that takes them a part at a time.
class ByteQueue {
 public:
  void append(const char* bytes, size_t length);
  void append(const std::string& bytes) { append(bytes.data(), bytes.size()); }
  size_t size() const { return bytes_.size() - head_; }
  bool empty() const { return size() == 0; }
  // Writes what the descriptor takes now; false when it fails for good (the queue is dropped).
  bool write_to(int fd);

 private:
  std::string bytes_;
  size_t head_ = 0;
};

class Relay {
 public:
  struct Fds {
    int terminal_in = 0, terminal_out = 1;
    int master = -1;  // the program's pseudo-terminal
    int wake = -1;    // readable when a signal came; drained here
  };
  enum class Event { none, key, woken, program_closed };

  Relay(const Fds& fds, KeyMatcher* matcher, Model* model)
      : fds_(fds), matcher_(matcher), model_(model) {}

  // One round: waits up to timeout_ms (-1: as long as it takes) for any side, moves what is
  // ready. key: the pop-up key came (the bytes typed before it are queued for the program).
  Event step(int timeout_ms);
  // Writes out both queues, waiting as long as it takes; false if a side failed.
  bool flush();

  // Reads what the program has written and not yet been read, without waiting.
  void drain_program();
  // The program's output read elsewhere (while the menu was up): into the model and queued.
  void program_output(const char* bytes, size_t length);
  // Bytes for the terminal only (they do not change the program's screen).
  void to_terminal(const std::string& bytes) { to_terminal_.append(bytes); }
  void to_program(const std::string& bytes) { to_program_.append(bytes); }
  bool program_closed() const { return program_closed_; }
  bool terminal_closed() const { return terminal_closed_; }
  // The program's side was closed by the caller: nothing more is read from it or written to it.
  void forget_program() {
    fds_.master = -1;
    program_closed_ = true;
  }

  // A queue this long stops the reading on its side until it has been written out.
  static constexpr size_t kQueueLimit = 1 << 16;
  // A read that ends in the first bytes of the key waits this long for the rest.
  static constexpr int kKeyRestMs = 15;

 private:
  void read_program();
  bool read_terminal();
  bool take_keys();

  Fds fds_;
  KeyMatcher* matcher_;
  Model* model_;
  ByteQueue to_terminal_, to_program_;
  bool program_closed_ = false, terminal_closed_ = false;
};

}  // namespace resident
