// An argument vector built from strings, as a program's main receives it: argc words, each a
// writable NUL-terminated text, and argv[argc] a null pointer. The texts stay where they are for
// as long as the list lives (a parser may keep pointers to them), so it is neither copied nor
// moved; assign builds it again in place.
#pragma once

#include <string>
#include <vector>

class arg_list {
 public:
  explicit arg_list(const std::vector<std::string>& words = {}) { assign(words); }
  arg_list(const std::string& program, const std::vector<std::string>& args) {
    std::vector<std::string> words = {program};
    words.insert(words.end(), args.begin(), args.end());
    assign(words);
  }
  arg_list(const arg_list&) = delete;
  arg_list& operator=(const arg_list&) = delete;

  void assign(const std::vector<std::string>& words) {
    texts_ = words;
    pointers_.clear();
    for (std::string& text : texts_) pointers_.push_back(text.data());
    pointers_.push_back(nullptr);
  }
  int argc() const { return static_cast<int>(texts_.size()); }
  char** argv() { return pointers_.data(); }

 private:
  std::vector<std::string> texts_;
  std::vector<char*> pointers_;
};
