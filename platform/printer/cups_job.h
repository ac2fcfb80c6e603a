// The print system's side of the printer ports: one raw job per opened port.
#pragma once

#include <string>

#include "platform/printer/printer.h"

namespace printer {

// Looks up the queue (nullptr: the default printer as lp picks it), makes sure it takes jobs and
// opens a spool file for the pages: its descriptor, or -1 with the failure set.
int open_queue(const char* queue, spooled_job** job);
// Submits the spool as the job (or drops it), as finish() does for a queue.
bool submit_job(spooled_job* job, int fd, bool send);

// Shared with the port's side.
void set_failure(std::string reason);
const std::string& job_title();

}  // namespace printer
