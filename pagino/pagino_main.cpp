// The program entry: the parse, the choice of the output, the files in command-line order.
#include <signal.h>

#include <cerrno>
#include <cstdio>

#include "pagino/pagino.h"
#include "pagino/print.h"
#include "pagino/printer_output.h"
#include "platform/dos/dos_console.h"
#include "platform/dos/dos_message.h"
#include "platform/dos/dos_printer.h"

namespace {

bool was_given(char letter) {
  const args_entry* entry = gx_find(letter, args_table, ARGS_COUNT);
  return entry != nullptr && entry->seen;
}

// The nine listed devices go straight out, with or without the colon: "LPT1:" is the printer.
// nul is not among them: it opens for reading like any existing file, so it is asked about.
bool is_device_name(const char* name) {
  const dos_device* device = dos_find_device(name);
  return device != nullptr && !dos_same_name(device->name, "nul");
}

// An -f output that is one of the inputs would be emptied before it is read: refused before
// anything is opened for writing or asked, whatever name or link leads to it.
bool output_is_an_input() {
  for (int i = 0; i < named_count(); ++i) {
    if (!dos_same_file(out_name, gx_names[i])) continue;
    print_message("pagino: %s is also an input\n", dos_shown_safely(out_name).c_str());
    return true;
  }
  return false;
}

// Standard output that is a regular file and one of the inputs (`pagino doc >> doc`) would read
// back its own pages, growing without end: refused like an -f output that is an input.
bool standard_output_is_an_input() {
  for (int i = 0; i < named_count(); ++i) {
    if (!dos_is_standard_output(gx_names[i])) continue;
    print_message("pagino: standard output is also an input\n");
    return true;
  }
  return false;
}

// The question is due whenever the name exists, also when it can't be read: an unreadable but
// writable file would otherwise be emptied unasked. Only "no such file" spares the question.
// The probe opens nothing: an open for reading would wait for good on a FIFO with no writer.
bool output_exists(const char* name) {
  return dos_probe_name(name) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

bool overwrite_confirmed(const char* name) {
  dos_file* console = dos_stdout();
  dos_fprintf(console, "File '%s' exists. Overwrite ? (y/n)", dos_shown_safely(name).c_str());
  dos_fflush(console);
  int key = dos_getch();  // no key at all (end of input) declines
  dos_fprintf(console, "\n");
  dos_fflush(console);
  return key == 'y' || key == 'Y';
}

// Standard output, a device or a file; nullptr when the run must end with status 1.
dos_file* open_output() {
  if (out_name[0] == '\0' || !was_given('f'))
    return standard_output_is_an_input() ? nullptr : dos_stdout();
  show_count = 1;
  if (output_is_an_input()) return nullptr;
  if (!is_device_name(out_name) && output_exists(out_name) && !overwrite_confirmed(out_name))
    return nullptr;
  // For writing only: a FIFO's reader must be its reader alone, so that it can take the pages
  // at its own pace and, when it quits, pagino learns so from the next write.
  dos_file* out = dos_fopen(out_name, "w");
  if (out == nullptr) report_cant_open();
  return out;
}

// A named output whose reader quits (a FIFO's) must end the print as any failed write does,
// with "error writing" and status 1, not kill pagino without a word: while it is written, a
// broken pipe fails the write (EPIPE) instead of sending the signal. Standard output keeps the
// signal, so that `pagino doc | head` ends quietly, as a filter does.
struct sigaction broken_pipe_before;
bool broken_pipe_ignored = false;

void fail_writes_on_a_broken_pipe() {
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  broken_pipe_ignored = sigaction(SIGPIPE, &ignore, &broken_pipe_before) == 0;
}

void restore_broken_pipe() {
  if (broken_pipe_ignored) sigaction(SIGPIPE, &broken_pipe_before, nullptr);
  broken_pipe_ignored = false;
}

// Prints every collected name; 1 when a file could not be read whole. A failing output stops
// the run, since every further byte would be lost as well.
int print_all(dos_file* out) {
  int status = 0;
  for (int i = 0; i < named_count() && !dos_ferror(out); ++i) {
    if (print_file(gx_names[i], out) == 1) status = 1;
  }
  return status;
}

// Closes the output; 1 with a message when anything written to it was lost.
int close_output(dos_file* out) {
  bool to_stdout = out == dos_stdout();
  bool failed = dos_ferror(out) != 0;
  failed = dos_fclose(out) != 0 || failed;  // the standard output's descriptor stays open
  if (!failed) return 0;
  if (!to_stdout && dos_printer_failure(out_name) != nullptr) {  // pages refused
    report_cant_open();
    return 1;
  }
  print_message("pagino: error writing %s\n",
                to_stdout ? "standard output" : dos_shown_safely(out_name).c_str());
  return 1;
}

// More arguments than the parser looks at: the rest were not printed, and the run says so.
int report_ignored(int argc) {
  if (argc <= GX_MAX_ARGS) return 0;
  print_message("pagino: too many arguments: the last %d were ignored\n", argc - GX_MAX_ARGS);
  return 1;
}

// A command line that can't be used: the usage listing, unless help was asked for (then the
// listing came during the parse and the run is a success).
int refuse_command_line(int argc, char** argv) {
  if (was_given('h')) return 0;
  gx_usage(argc, argv, args_table, ARGS_COUNT);
  return 1;
}

}  // namespace

int pagino_main(int argc, char** argv) {
  char default_program[] = "pagino";
  char* no_arguments[] = {default_program, nullptr};
  if (argc < 1 || argv == nullptr || argv[0] == nullptr) {
    argc = 1;
    argv = no_arguments;
  }
  dos_console_init();

  gx_trailer = "input filename...";
  gx_flags |= GX_NAMES;
  int16_t matched = getxargs(argc, argv, args_table, ARGS_COUNT);
  if (matched < 0 || gx_errors != 0 || gx_count < 1) return refuse_command_line(argc, argv);

  if (no_format) {
    page_length = 24;
    left_margin = 0;
    margin_lines = 0;
  }
  if (page_body() == 0) {
    std::fprintf(stderr, "pagino: a page of %d lines with margins of %d leaves no lines to print\n",
                 page_length, margin_lines);
    return 1;
  }

  prepare_printer();
  dos_file* out = open_output();
  if (out == nullptr) return 1;
  if (out != dos_stdout()) fail_writes_on_a_broken_pipe();
  int status = print_all(out);
  status |= close_output(out);
  restore_broken_pipe();
  status |= report_ignored(argc);
  send_counter_text();
  return status;
}
