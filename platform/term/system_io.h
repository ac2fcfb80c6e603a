// The system services every part of the front end needs: writing all of a buffer to a
// descriptor, reading a whole file, and a clock that never jumps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tty {

// Writes every byte, through interruptions and a full non-blocking descriptor (it waits for room
// a moment at a time); stops at an error. Safe inside a signal handler.
void write_fully(int fd, const char* data, size_t length);

// Reads the whole file into *text (appended); false when it cannot be opened or read to its end.
bool read_whole_file(const char* path, std::string* text);

// Nanoseconds of the monotonic clock.
uint64_t monotonic_ns();

}  // namespace tty
