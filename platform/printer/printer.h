// The PC's printer ports on Linux. Port 1 (prn and lpt1) prints on the print system's default
// printer, chosen as lp chooses it; any port can be pointed at a named queue or at a printer's
// device file by a setting. A queue's pages are spooled while they are written and go to the
// print system as one raw job when the port is closed, so the printer gets the bytes as laid out.
#pragma once

namespace printer {

constexpr int kPorts = 3;

// The settings are the environment variables <prefix>LPT1 to <prefix>LPT3 ("PAGINO_" gives
// PAGINO_LPT1): a value starting with "/" is a device file, any other a queue name (with an
// instance as queue/instance). Without a prefix, or with a port's variable unset or empty, port 1
// prints on the default printer and ports 2 and 3 are not set up.
void set_settings_prefix(const char* prefix);
// The name the print system shows for the jobs that follow (the program's input files).
void set_job_title(const char* title);

// The device file that a port is set to, or nullptr when it prints through a queue or has no
// printer: a file that the port's pages replace.
const char* device_file(int port);

// Why the last open_port or finish failed, as a short text for a message; nullptr when it worked.
const char* failure();

// The pages of an open port on their way to a queue.
class spooled_job;

// Opens port 1 to kPorts for writing. A descriptor to write the pages to, with *job set for a
// queue and nullptr for a device file; -1 with failure() set when the port cannot print.
int open_port(int port, int flags, spooled_job** job);
// Sends what was written to fd as the job when send is true, else drops it; the job is gone
// either way, and fd stays open for the caller to close. False with failure() set when the print
// system refused the job.
bool finish(spooled_job* job, int fd, bool send);

}  // namespace printer
