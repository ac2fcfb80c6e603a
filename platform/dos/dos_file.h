// DOS file services: text files in DOS text mode, binary files read-only, and the DOS character
// devices (con, prn, aux, nul, lpt1-lpt3, com1-com3) used as whole file names.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

// An open stream. Text mode (the default, or "t" in the mode) reads CR LF as one line feed, keeps
// a lone CR, stops at Ctrl-Z (26), and writes every line feed as CR LF. "b" in the mode turns the
// translation off.
struct dos_file;

// Opens a file or a DOS device by name with the standard modes: "r", "w", "a", each optionally
// with "+" and then "t" or "b" ("w+t", "rb", "r+"...; "rb+" too, as in C). Returns nullptr with
// errno set when the file cannot be opened, or with EINVAL when the mode is not one of these. A
// directory can't be opened (EISDIR), as on DOS. An open for reading never waits (a FIFO with no
// writer opens at once and reads as empty); its reads wait as reads do. A stream on a terminal
// shows each write at once, as the DOS console does. A printer port opens for writing only
// (EACCES for reading); its pages go to the printer when the stream is closed, and
// dos_printer_failure (platform/dos/dos_printer.h) says why a port could not print.
dos_file* dos_fopen(const char* name, const char* mode);

// Reads at most n - 1 characters, up to and including a line feed, into buf and ends them with a
// NUL. Returns the count of characters stored (NUL bytes inside the line count and survive), 0 at
// the end of the readable text or on a read error (see dos_ferror), or when n is below 2.
int dos_fgets(char* buf, int n, dos_file* f);
// Text streams read in place, without a copy: the same line as dos_fgets, left in the stream's
// buffer. *line points at its characters (no NUL after them) until the next call on the stream.
// The line must fit the buffer: an n above DOS_VIEW_LIMIT is taken as DOS_VIEW_LIMIT.
constexpr int DOS_VIEW_LIMIT = 4096;
int dos_fgets_view(dos_file* f, int n, const char** line);
// The characters read ahead that need no translation (up to the next CR or Ctrl-Z), reading more
// when none is buffered: their count, and *text at them until the next call on the stream. 0 at
// the end, on a read error, for a binary stream, or when the next character is a CR or a Ctrl-Z
// (dos_fgets_view reads that line). dos_text_skip then takes n of them as read.
size_t dos_text_peek(dos_file* f, const char** text);
void dos_text_skip(dos_file* f, size_t n);

// Writes n bytes (text mode translates the line feeds). Returns n, or -1 on a write error.
long dos_fwrite(const void* data, size_t n, dos_file* f);
int dos_fputc(int c, dos_file* f);  // the character, or -1
// Formats as printf does, at any length; the count of characters formatted, or -1.
int dos_fprintf(dos_file* f, const char* format, ...) __attribute__((format(printf, 2, 3)));
int dos_vfprintf(dos_file* f, const char* format, va_list args)
    __attribute__((format(printf, 2, 0)));

int dos_fflush(dos_file* f);  // 0, or -1 when buffered output could not be written
int dos_ferror(dos_file* f);  // non-zero once a read or write on f has failed
// Moves to a byte offset of the file (whence as lseek: SEEK_SET, SEEK_CUR, SEEK_END), after
// writing out what is buffered; this is how a "+" stream turns from writing to reading. Offsets
// count the bytes in the file, CR LF as two. 0, or -1 with errno set.
int dos_fseek(dos_file* f, long offset, int whence);
// Flushes and closes; 0, or -1 when the flush or the close failed or an earlier write on the
// stream had failed (its text is lost all the same), or when a printer refused the pages. The
// stream is gone either way.
int dos_fclose(dos_file* f);

// The standard output as DOS text (line feeds go out as CR LF). Closing it flushes it and
// reports write errors; the descriptor itself stays open, and a later call gives a fresh stream.
// What is left unclosed is written out when the program ends. It has its own buffer: output
// through the C library's stdout does not mix with it in order.
dos_file* dos_stdout();

// Binary files: open read-only, read, size, close. No translation of any byte.
// A handle, or -1 with errno set. A name that is not a DOS device must be a regular file: a
// directory (EISDIR), a FIFO, a device, a socket or a link that leads nowhere (ENXIO) is refused
// without waiting. Names are case-blind, as on DOS: the exact name first, else the entry of its
// directory that is the same name to DOS. ENOENT only when nothing stands under the name.
int dos_open_read(const char* name);
long dos_read(int handle, void* buf, size_t n);  // count read, 0 at the end, -1 on failure
// 0, or -1 when the status can't be had (EOVERFLOW for a file of 4 GiB or more).
int dos_file_size(int handle, uint32_t* size);
int dos_close(int handle);  // 0 or -1

// The character-device table: DOS name (matched case-insensitively on the whole file name, which
// may end in the colon that DOS allows after a device, "LPT1:") and the Linux path that it opens,
// or the printer port that it names (see platform/printer).
struct dos_device {
  const char* name;
  const char* path;      // nullptr for a printer port
  int printer_port = 0;  // 1 to 3 for prn and lpt1-lpt3: written through the print system
};

// Replaces the table (tests point the devices at files of their own); nullptr puts the built-in
// table back. The table must outlive its use. The devices of the built-in table are never
// created when missing; the files of a substituted table are, as ordinary files would be.
void dos_set_device_table(const dos_device* table, size_t count);
// 1 when two names are the same name to DOS: the letters A-Z taken as a-z (and no other folding,
// whatever the locale), the same length. Else 0.
int dos_same_name(const char* a, const char* b);
// The table's entry for a file name that is a DOS device, or nullptr when it is not one.
const dos_device* dos_find_device(const char* name);
// The Linux path for a file name that is a DOS device, or nullptr when it is not one or is a
// printer port.
const char* dos_device_path(const char* name);
// 0 when something stands under the name (a file, a directory, a FIFO, a device), else -1 with
// errno set (ENOENT or ENOTDIR when nothing does). Opens nothing, so it never waits.
int dos_probe_name(const char* name);
// 1 when two names lead to one file, so that writing the one replaces the other: the same device
// and inode, links followed, DOS device names taken as their devices. A character device is never
// such a file, nor is a printer port that prints through a queue (one set to a device file is
// that file). 0 otherwise, also when either name leads nowhere. Opens nothing.
int dos_same_file(const char* a, const char* b);
// 1 when the standard output is a regular file and the name leads to it (links followed, DOS
// device names taken as their devices), so that writing the one grows or empties the other.
// 0 otherwise, also when the standard output is a terminal or a pipe. Opens nothing.
int dos_is_standard_output(const char* name);

// Whole lines of text written to a text stream as DOS text, found and copied in one pass: the
// lines from text on, at most `most` of them, each shorter than `limit` characters before its
// line feed, stopping before the 64-byte block that holds a form feed and before the last 128
// bytes (which are left to the caller). The bytes taken, all of them whole lines; *lines their
// count. 0 when none could be taken, or when the stream is not a text stream open for writing or
// has failed; a failed write shows in dos_ferror.
size_t dos_put_lines(dos_file* f, const char* text, size_t n, size_t most, size_t limit,
                     size_t* lines);
// Whether dos_put_lines uses AVX2: only where the processor has it, which is the default; false
// chooses the plain way (tests compare the two). Returns whether AVX2 is used now.
bool dos_lines_use_avx2(bool wanted);
