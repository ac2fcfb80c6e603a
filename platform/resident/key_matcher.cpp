// Matching the pop-up key in the input.
#include "platform/resident/key_matcher.h"

namespace resident {

bool KeyMatcher::next(std::string* pass) {
  for (size_t at = 0; at < pending_.size(); ++at) {
    const size_t left = pending_.size() - at;
    bool may_begin = false;
    for (const std::string& key : sequences_) {
      if (key.empty()) continue;
      // A whole key at this position wins over a longer one that has only begun.
      if (left >= key.size() && pending_.compare(at, key.size(), key) == 0) {
        pass->append(pending_, 0, at);
        pending_.erase(0, at + key.size());
        return true;
      }
      if (left < key.size() && key.compare(0, left, pending_, at, left) == 0) may_begin = true;
    }
    // With the key ESC [ 1 5 ~ and "ab" ESC [ pending, "ab" is passed on and the last two bytes
    // stay.
    if (may_begin) {
      pass->append(pending_, 0, at);
      pending_.erase(0, at);
      return false;
    }
  }
  pass->append(pending_);
  pending_.clear();
  return false;
}

// The swap leaves pending_ empty, so holding() turns false.
std::string KeyMatcher::release() {
  std::string bytes;
  bytes.swap(pending_);
  return bytes;
}

}  // namespace resident
