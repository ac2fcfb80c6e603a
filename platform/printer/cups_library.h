// libcups, loaded when a port first prints through the print system. Linked in, it would cost
// every start of every program of the suite its set-up (libcups brings some thirty libraries,
// TLS and Kerberos among them), for a printer that most runs never use.
#pragma once

#include <cups/cups.h>

#include <string>

namespace printer {

// The calls of libcups that the ports make, with libcups's own types.
struct cups_calls {
  decltype(&::cupsGetNamedDest) get_named_dest;
  decltype(&::cupsFreeDests) free_dests;
  decltype(&::cupsGetOption) get_option;
  decltype(&::cupsServer) server;
  decltype(&::ippPort) ipp_port;
  decltype(&::cupsEncryption) encryption;
  decltype(&::httpConnect2) http_connect2;
  decltype(&::httpClose) http_close;
  decltype(&::cupsCreateJob) create_job;
  decltype(&::cupsStartDocument) start_document;
  decltype(&::cupsWriteRequestData) write_request_data;
  decltype(&::cupsFinishDocument) finish_document;
  decltype(&::cupsCancelJob2) cancel_job2;
  decltype(&::cupsLastError) last_error;
  decltype(&::cupsLastErrorString) last_error_string;
};

// The calls, loading the library on the first use; nullptr with *why set when it cannot be
// loaded or lacks a call. Later uses give the same answer.
const cups_calls* cups_library(std::string* why);

}  // namespace printer
