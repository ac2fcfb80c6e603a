// The inside of a dos_file, shared by the files that open, read and write streams.
#pragma once

#include <sys/types.h>

#include <cstddef>

#include "platform/dos/dos_file.h"
#include "platform/printer/printer.h"

// What the stream did last: switching between reading and writing first settles the buffer.
enum class dos_last_op { none, reading, writing };

struct dos_file {
  static constexpr size_t BUFFER_SIZE = 64 * 1024;

  int fd = -1;
  bool owns_fd = true;  // false for the standard output, whose descriptor outlives the stream
  printer::spooled_job* print_job = nullptr;  // a printer port's pages, sent when it is closed
  bool text = true;
  bool flush_each_write = false;  // a terminal shows each write at once, as the DOS console does
  bool readable = false;
  bool writable = false;
  bool at_ctrl_z = false;  // the readable text has ended at a Ctrl-Z
  bool read_failed = false;
  bool write_failed = false;
  dos_last_op last_op = dos_last_op::none;

  size_t read_pos = 0;  // next unread byte of in
  size_t read_len = 0;  // bytes held in in
  size_t out_len = 0;   // bytes waiting in out
  unsigned char in[BUFFER_SIZE];
  unsigned char out[BUFFER_SIZE];
};

// Reading ahead for a binary handle of a regular file (dos_read_ahead.cpp): started when it
// opens, stopped before it closes; a read of a handle that has none goes straight to read(2).
void dos_read_ahead_start(int fd);
void dos_read_ahead_stop(int fd);
ssize_t dos_read_ahead(int fd, void* buf, size_t n);

// Descriptor I/O that retries interrupted calls and short writes.
ssize_t dos_read_fd(int fd, void* buf, size_t n);
bool dos_write_fd(int fd, const void* data, size_t n);
// A descriptor opened with O_NONBLOCK, so that the open itself did not wait, made blocking for
// what follows: the descriptor, or -1 with errno set and the descriptor closed.
int dos_make_blocking(int fd);

// Writes out what is buffered; false (and the stream marked failed) when it could not be written.
bool dos_flush_output(dos_file* f);
// Gives back read-ahead bytes to the descriptor so that a write or seek lands where the reader is.
void dos_drop_input(dos_file* f);

// Opens a file name or a DOS device name with open(2) flags; a descriptor, or -1 with errno set.
// A printer port is refused (EACCES): only a stream can print, through dos_open_stream_name.
int dos_open_name(const char* name, int flags);
// As dos_open_name, and a printer port opens for writing with its job in *job (else nullptr).
int dos_open_stream_name(const char* name, int flags, printer::spooled_job** job);

// Writes out what the standard output stream holds, when it has been used; a key read calls it
// so that a question is on the screen before its answer is awaited.
void dos_flush_stdout_stream();
