// DOS's services for replacing a file whole: create a temporary file (function 5Ah), commit a
// file to the disk (68h), rename (56h) and delete (41h), and the read-only attribute (43h). A
// program writes the new contents under a name of their own and renames them over the old file,
// so that a write that fails (a full disk, an I/O error) leaves the old file as it was.
#pragma once

#include <cstddef>

#include "platform/dos/dos_file.h"

// Creates a new file under a name that nothing else has in the folder dir ("" for the current
// one; otherwise ending in '/'), and opens it as a text stream for writing. The file is made
// afresh, never opened through a link or over anything that stands there. name (size bytes)
// receives its path, dir included. nullptr with errno set when no file can be made there.
dos_file* dos_create_temp(const char* dir, char* name, size_t size);

// Writes out what the stream holds and has the system put it on the disk. 0, or -1 when any of
// it (or an earlier write on the stream) could not be written.
int dos_commit(dos_file* f);

// Gives the file from the name to. Unlike DOS, a file named to is replaced in the same step (the
// name shows the old contents or the new, never neither); a symbolic link named to is replaced
// itself, its target untouched; a directory named to is not replaced. 0, or -1 with errno set.
int dos_rename(const char* from, const char* to);

// Opens a regular file that stands under the name for writing as a text stream, emptied, as DOS
// opens a file for writing: for a folder in which no new file can be made or renamed, where the
// file itself may still be written. Never through a link (ELOOP), never a file made afresh
// (ENOENT), never anything but a regular file (a FIFO is refused without waiting for its reader).
// nullptr with errno set when it cannot be opened.
dos_file* dos_open_in_place(const char* name);

// Deletes the file (a link itself, not its target). 0, or -1 with errno set.
int dos_delete(const char* name);

// 1 when a regular file stands under the name that the program may not write (DOS's read-only
// attribute), else 0. A symbolic link is looked at itself, not followed.
int dos_is_read_only(const char* name);
