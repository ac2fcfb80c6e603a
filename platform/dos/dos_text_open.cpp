// Opening and closing streams: the standard modes, the standard output, and seeking.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <new>

#include "platform/dos/dos_stream.h"

namespace {

struct open_mode {
  int flags = 0;
  bool readable = false;
  bool writable = false;
  bool text = true;
};

// "r", "w" or "a", then at most one "+" and at most one of "t" and "b", in either order.
bool parse_mode(const char* mode, open_mode* out) {
  if (mode == nullptr) return false;
  bool plus = false;
  bool kind_given = false;
  for (const char* p = mode + (*mode != 0 ? 1 : 0); *p != 0; ++p) {
    if (*p == '+' && !plus) {
      plus = true;
    } else if ((*p == 't' || *p == 'b') && !kind_given) {
      kind_given = true;
      out->text = *p == 't';
    } else {
      return false;
    }
  }
  switch (mode[0]) {
    case 'r':
      out->flags = plus ? O_RDWR : O_RDONLY;
      break;
    case 'w':
      out->flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
      break;
    case 'a':
      out->flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
      break;
    default:
      return false;
  }
  out->readable = mode[0] == 'r' || plus;
  out->writable = mode[0] != 'r' || plus;
  return true;
}

dos_file stdout_stream;
bool stdout_ready = false;

// Text written to the standard output and never closed still reaches it when the program ends.
void flush_stdout_at_exit() {
  dos_flush_output(&stdout_stream);
}

void reset_stdout() {
  stdout_stream.fd = STDOUT_FILENO;
  stdout_stream.owns_fd = false;
  stdout_stream.text = true;
  stdout_stream.flush_each_write = isatty(STDOUT_FILENO) != 0;
  stdout_stream.readable = false;
  stdout_stream.writable = true;
  stdout_stream.read_failed = false;
  stdout_stream.write_failed = false;
  stdout_stream.out_len = 0;
}

}  // namespace

dos_file* dos_fopen(const char* name, const char* mode) {
  open_mode how;
  if (!parse_mode(mode, &how)) {
    errno = EINVAL;
    return nullptr;
  }
  dos_file* f = new (std::nothrow) dos_file;
  if (f == nullptr) {
    errno = ENOMEM;
    return nullptr;
  }
  f->fd = dos_open_stream_name(name, how.flags, &f->print_job);
  if (f->fd < 0) {
    int saved = errno;
    delete f;
    errno = saved;
    return nullptr;
  }
  f->text = how.text;
  f->flush_each_write = isatty(f->fd) != 0;
  f->readable = how.readable;
  f->writable = how.writable;
  return f;
}

void dos_flush_stdout_stream() {
  if (stdout_ready) dos_flush_output(&stdout_stream);
}

dos_file* dos_stdout() {
  if (!stdout_ready) {
    stdout_ready = true;
    reset_stdout();
    std::atexit(flush_stdout_at_exit);
  }
  return &stdout_stream;
}

int dos_fclose(dos_file* f) {
  if (f == nullptr) {
    errno = EINVAL;
    return -1;
  }
  bool ok = dos_flush_output(f) && !f->write_failed;
  int saved = errno;
  if (f == &stdout_stream) {
    reset_stdout();  // the next dos_stdout() is a fresh stream over the same descriptor
  } else {
    // A printer's pages go out only when every byte reached the spool.
    if (f->print_job != nullptr && !printer::finish(f->print_job, f->fd, ok)) {
      ok = false;
      saved = errno;
    }
    if (close(f->fd) != 0) {
      ok = false;
      saved = errno;
    }
    delete f;
  }
  errno = saved;
  return ok ? 0 : -1;
}

int dos_fseek(dos_file* f, long offset, int whence) {
  if (f == nullptr) {
    errno = EINVAL;
    return -1;
  }
  if (!dos_flush_output(f)) return -1;
  if (whence == SEEK_CUR) offset -= static_cast<long>(f->read_len - f->read_pos);
  f->read_pos = f->read_len = 0;
  f->at_ctrl_z = false;
  f->last_op = dos_last_op::none;
  return lseek(f->fd, offset, whence) < 0 ? -1 : 0;
}

int dos_ferror(dos_file* f) {
  return f != nullptr && (f->read_failed || f->write_failed) ? 1 : 0;
}
