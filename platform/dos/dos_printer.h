// The printer ports as DOS devices (prn, lpt1-lpt3): their settings, the name of the print job,
// and why a port could not print. dos_fopen opens them; platform/printer does the printing.
#pragma once

// The ports' settings are the environment variables <prefix>LPT1 to <prefix>LPT3 ("PAGINO_"
// gives PAGINO_LPT1): a value starting with "/" is a printer's device file, any other a queue
// name. Without a prefix, or with a port's variable unset or empty, port 1 prints on the default
// printer and ports 2 and 3 are not set up.
void dos_printer_settings(const char* prefix);
// The name the print system shows for the jobs that follow (the program's input files).
void dos_print_job_title(const char* title);

// Why the printer port that the name is could not print, as a short text for a message: when it
// was opened, or when its pages were handed over as it was closed. nullptr when the name is no
// printer port, or when the port printed.
const char* dos_printer_failure(const char* name);
