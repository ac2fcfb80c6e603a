// The two system services every part of the front end needs: writing all of a buffer to a
// descriptor, and a clock that never jumps.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tty {

// Writes every byte, through interruptions and a full non-blocking descriptor (it waits for room
// a moment at a time); stops at an error. Safe inside a signal handler.
void write_fully(int fd, const char* data, size_t length);

// Nanoseconds of the monotonic clock.
uint64_t monotonic_ns();

}  // namespace tty
