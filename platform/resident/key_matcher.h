// Finds the pop-up key in what the user types, so that every other byte goes to the program as
// it came. A read that ends in the first bytes of the key's sequence keeps them back until the
// next read tells (or a moment passes, and then they go on as they are).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace resident {

class KeyMatcher {
 public:
  explicit KeyMatcher(std::vector<std::string> sequences) : sequences_(std::move(sequences)) {}

  void push(const char* bytes, size_t length) { pending_.append(bytes, length); }
  // Takes what can go to the program now into *pass (appended); true when the key follows it,
  // taken out. The bytes after the key wait for the next call.
  bool next(std::string* pass);
  // Bytes kept back because they may begin the key.
  bool holding() const { return !pending_.empty(); }
  // No more came in time: what was kept back was not the key.
  std::string release();
  const std::vector<std::string>& sequences() const { return sequences_; }

 private:
  std::vector<std::string> sequences_;
  std::string pending_;
};

}  // namespace resident
