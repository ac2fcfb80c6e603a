// The printer ports' services for the programs, passed on to the printing (platform/printer).
#include "platform/dos/dos_printer.h"

#include "platform/dos/dos_file.h"
#include "platform/printer/printer.h"

void dos_printer_settings(const char* prefix) {
  printer::set_settings_prefix(prefix);
}

void dos_print_job_title(const char* title) {
  printer::set_job_title(title);
}

const char* dos_printer_failure(const char* name) {
  const dos_device* device = dos_find_device(name);
  if (device == nullptr || device->printer_port == 0) return nullptr;
  return printer::failure();
}
