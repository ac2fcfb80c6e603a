// A bound on a run that must never wait for good (a FIFO, /dev/zero, a full device): should the
// run still be going when the time is up, the alarm ends the whole test program, which fails the
// test loudly instead of hanging the suite. The bound is a guard only, never a measurement.
#pragma once

#include <unistd.h>

class hang_guard {
 public:
  explicit hang_guard(unsigned seconds = 10) { alarm(seconds); }
  ~hang_guard() { alarm(0); }
  hang_guard(const hang_guard&) = delete;
  hang_guard& operator=(const hang_guard&) = delete;
};
