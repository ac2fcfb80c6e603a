// Names for the cases of a parameterized suite, so that a failing case says what it is.
#pragma once

#include <string>

// A test name from a description: letters and digits kept, every other run of characters one "_".
inline std::string test_name(const std::string& text) {
  std::string name;
  for (char c : text) {
    bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (keep) {
      name += c;
    } else if (!name.empty() && name.back() != '_') {
      name += '_';
    }
  }
  while (!name.empty() && name.back() == '_') name.pop_back();
  return name.empty() ? "case" : name;
}

// Names the cases by their `what`, a description.
struct named_by_what {
  template <class Info>
  std::string operator()(const Info& info) const {
    return test_name(info.param.what);
  }
};

// Names the cases by their `name`, already a test name.
struct named_by_name {
  template <class Info>
  std::string operator()(const Info& info) const {
    return std::string(info.param.name);
  }
};
