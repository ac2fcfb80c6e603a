// The printer as pagino's output: the print system is told which files the pages come from.
#include "pagino/printer_output.h"

#include <string>

#include "pagino/messages.h"
#include "pagino/pagino.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/dos_message.h"
#include "platform/dos/dos_printer.h"

void prepare_printer() {
  dos_printer_settings("PAGINO_");
  std::string title;
  for (int i = 0; i < named_count(); ++i) {
    if (i > 0) title += ' ';
    title += gx_names[i];
  }
  dos_print_job_title(title.c_str());
}

void report_cant_open() {
  dos_fprintf(dos_stdout(), "Can't open %s\n", dos_shown_safely(out_name).c_str());
  dos_fflush(dos_stdout());
  const char* reason = dos_printer_failure(out_name);
  if (reason == nullptr) return;
  // "lpt2:" as typed, but one colon before the reason.
  std::string device = out_name;
  if (!device.empty() && device.back() == ':') device.pop_back();
  print_message("pagino: %s: %s\n", dos_shown_safely(device.c_str()).c_str(),
                dos_shown_safely(reason).c_str());
}
