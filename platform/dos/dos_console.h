// DOS console services: one key without echo, and the standard error stream unbuffered.
#pragma once

// The value of dos_getch when no key can be had: the end of standard input, or no input at all.
constexpr int DOS_NO_KEY = -1;

// One key without echo: from the controlling terminal in raw mode (restored at once) when
// standard input is a terminal, else one byte of standard input. 0-255, or DOS_NO_KEY.
int dos_getch();

// Makes the standard error stream unbuffered, as the DOS console is; programs call it first.
void dos_console_init();
