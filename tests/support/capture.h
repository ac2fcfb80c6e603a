// Running a program's procedures in-process with the standard streams on files of the test's own:
// the keys come from a file on descriptor 0, and descriptors 1 and 2 are read back afterwards.
#pragma once

#include <functional>
#include <string>

struct captured_run {
  int status = 0;
  std::string out;  // descriptor 1
  std::string err;  // descriptor 2, or both when they were led to one file
};

// Separate: the standard output and the standard error each to a file of its own. Together: both
// to one file, in the order the bytes were written (as they meet on a console); all is in err.
enum class capture_streams { separate, together };

// Runs body with keys as standard input and the output streams captured; status is its result.
// The texts are read as they stand when body returns, before anything is flushed: what a stream
// still holds back then is not in them, as it would not be on a console.
captured_run capture(const std::function<int()>& body, const std::string& keys = "",
                     capture_streams streams = capture_streams::separate);
