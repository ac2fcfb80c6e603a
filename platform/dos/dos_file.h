// DOS file services: text files in DOS text mode, binary files read-only, and the DOS character
// devices (con, prn, aux, nul, lpt1-lpt3, com1-com3) used as whole file names.
#pragma once

#include <cstddef>
#include <cstdint>

// An open stream. Text mode (the default, or "t" in the mode) reads CR LF as one line feed, keeps
// a lone CR, stops at Ctrl-Z (26), and writes every line feed as CR LF. "b" in the mode turns the
// translation off.
struct dos_file;

// Opens a file or a DOS device by name with the standard modes: "r", "w", "a", each optionally
// with "+" and then "t" or "b" ("w+t", "rb", "r+"...). Returns nullptr with errno set when the
// file cannot be opened or the mode is not one of these.
dos_file* dos_fopen(const char* name, const char* mode);

// Reads at most n - 1 characters, up to and including a line feed, into buf and ends them with a
// NUL. Returns the count of characters stored (NUL bytes inside the line count and survive), 0 at
// the end of the readable text or on a read error (see dos_ferror), or when n is below 2.
int dos_fgets(char* buf, int n, dos_file* f);

// Writes n bytes (text mode translates the line feeds). Returns n, or -1 on a write error.
long dos_fwrite(const void* data, size_t n, dos_file* f);
int dos_fputc(int c, dos_file* f);  // the character, or -1
int dos_fprintf(dos_file* f, const char* format, ...) __attribute__((format(printf, 2, 3)));

int dos_fflush(dos_file* f);  // 0, or -1 when buffered output could not be written
int dos_ferror(dos_file* f);  // non-zero once a read or write on f has failed
// Flushes and closes; 0, or -1 when the flush or the close failed. The stream is gone either way.
int dos_fclose(dos_file* f);

// The standard output as DOS text (line feeds go out as CR LF). Closing it flushes it and
// reports write errors; the descriptor itself stays open.
dos_file* dos_stdout();

// Binary files: open read-only, read, size, close. No translation of any byte.
int dos_open_read(const char* name);                  // a handle, or -1 with errno set
long dos_read(int handle, void* buf, size_t n);       // count read, 0 at the end, -1 on failure
int dos_file_size(int handle, uint32_t* size);        // 0, or -1 when the status can't be had
int dos_close(int handle);                            // 0 or -1

// The character-device table: DOS name (matched case-insensitively on the whole file name) and
// the Linux path that it opens.
struct dos_device {
  const char* name;
  const char* path;
};

// Replaces the table (tests point the devices at files of their own); nullptr puts the built-in
// table back. The table must outlive its use.
void dos_set_device_table(const dos_device* table, size_t count);
// The Linux path for a file name that is a DOS device, or nullptr when it is not one.
const char* dos_device_path(const char* name);
