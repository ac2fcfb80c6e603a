// The printer as pagino's output: its settings, the job's name, and why it could not print.
#pragma once

// Points the printer ports at their settings (PAGINO_LPT1 to PAGINO_LPT3) and names the print job
// after the input files, as they stand on the command line.
void prepare_printer();

// The output could not be opened, or a printer refused the pages when it was closed:
// "Can't open NAME" on the standard output, and the printer's reason on the error stream.
void report_cant_open();
