// Raw jobs for CUPS through libcups: the queue is looked up and checked when the port opens, the
// pages wait in an unlinked spool file, and the whole spool becomes one job when the port closes.
#include "platform/printer/cups_job.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/printer/cups_library.h"

namespace printer {

class spooled_job {
 public:
  explicit spooled_job(std::string queue) : queue_(std::move(queue)) {}
  const char* queue() const { return queue_.c_str(); }

 private:
  std::string queue_;
};

namespace {

// IPP names are at most 255 bytes; a longer title loses its end, never half a UTF-8 character.
constexpr size_t kTitleMax = 255;

std::string ipp_title() {
  std::string text = job_title().empty() ? "untitled" : job_title();
  if (text.size() <= kTitleMax) return text;
  size_t end = kTitleMax;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

int fail(std::string reason) {
  set_failure(std::move(reason));
  errno = EIO;
  return -1;
}

// How long a print server may take to answer a connection before it counts as not there.
constexpr int kConnectTimeoutMs = 5000;

// A connection of our own: whether the print server is there at all.
bool server_answers(const cups_calls& cups) {
  http_t* http = cups.http_connect2(cups.server(), cups.ipp_port(), nullptr, AF_UNSPEC,
                                    cups.encryption(), 1, kConnectTimeoutMs, nullptr);
  if (http != nullptr) cups.http_close(http);
  return http != nullptr;
}

std::string no_server_reason(const cups_calls& cups) {
  const std::string server = cups.server();
  const std::string where =
      server[0] == '/' ? server : server + ":" + std::to_string(cups.ipp_port());
  return "no print server answers at " + where;
}

// The setting that names the default printer, as lp reads them: LPDEST, else PRINTER unless it
// is "lp" (the name of no printer, only of the command); nullptr for none.
const char* default_setting(const char** value) {
  for (const char* name : {"LPDEST", "PRINTER"}) {
    const char* set = std::getenv(name);
    if (set == nullptr || *set == '\0' ||
        (std::strcmp(name, "PRINTER") == 0 && std::strcmp(set, "lp") == 0))
      continue;
    *value = set;
    return name;
  }
  return nullptr;
}

// A default printer named by a setting that does not exist is that printer's absence, not the
// want of a default: the user has a name to mend.
std::string no_default_reason() {
  const char* value = nullptr;
  const char* setting = default_setting(&value);
  if (setting == nullptr) return "no default printer";
  return std::string("the printer or class ") + value + " (named by " + setting +
         ") does not exist";
}

// The lookup says "not found" also when the server could not be asked at all; a connection of
// our own tells the two apart, so that a stopped server is not taken for a missing printer.
int refuse_missing(const cups_calls& cups, const char* queue) {
  if (!server_answers(cups)) return fail(no_server_reason(cups));
  if (queue == nullptr) return fail(no_default_reason());
  return fail(std::string("no print queue named ") + queue);
}

// The queue would keep the job without printing it, or refuse it: better said now than at close.
int refuse_unless_printing(const cups_calls& cups, const cups_dest_t* dest) {
  const char* accepting =
      cups.get_option("printer-is-accepting-jobs", dest->num_options, dest->options);
  if (accepting != nullptr && std::strcmp(accepting, "false") == 0)
    return fail(std::string(dest->name) + " is not accepting jobs");
  const char* state = cups.get_option("printer-state", dest->num_options, dest->options);
  if (state != nullptr && std::atoi(state) == IPP_PSTATE_STOPPED)
    return fail(std::string(dest->name) + " is stopped");
  return 0;
}

// An unlinked file in the temporary folder: it goes away by itself however the program ends.
int open_spool() {
  const char* dir = std::getenv("TMPDIR");
  std::string path = std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/printXXXXXX";
  const int fd = mkostemp(path.data(), O_CLOEXEC);
  if (fd < 0) return fail(std::string("can't make a spool file: ") + std::strerror(errno));
  unlink(path.c_str());
  return fd;
}

bool send_spool(const cups_calls& cups, int fd, const char* queue, int job_id) {
  const std::string title = ipp_title();
  if (cups.start_document(CUPS_HTTP_DEFAULT, queue, job_id, title.c_str(), CUPS_FORMAT_RAW, 1) !=
      HTTP_STATUS_CONTINUE)
    return false;
  bool sent = lseek(fd, 0, SEEK_SET) == 0;
  char block[32 * 1024];
  for (ssize_t got; sent && (got = read(fd, block, sizeof block)) != 0;) {
    if (got < 0 && errno == EINTR) continue;
    sent = got > 0 && cups.write_request_data(CUPS_HTTP_DEFAULT, block, static_cast<size_t>(got)) ==
                          HTTP_STATUS_CONTINUE;
  }
  // The request is ended either way, so that the connection is fit for the cancel.
  const ipp_status_t status = cups.finish_document(CUPS_HTTP_DEFAULT, queue);
  return sent && status <= IPP_STATUS_OK_CONFLICTING;
}

// Why a job could not be sent: the print server's own words, unless it is no longer there to
// give them (a server that went away mid-run leaves an errno text, or "Success" from a call that
// never reached it).
std::string send_failure(const cups_calls& cups) {
  const bool refused = cups.last_error() > IPP_STATUS_OK_CONFLICTING;
  const std::string words = refused ? cups.last_error_string() : "";
  if (!server_answers(cups)) return no_server_reason(cups);
  return refused ? words : "the print server did not take the job";
}

// The loaded library, or nullptr with the failure set.
const cups_calls* print_system() {
  std::string why;
  const cups_calls* calls = cups_library(&why);
  if (calls == nullptr) fail("the print system's library cannot be loaded: " + why);
  return calls;
}

}  // namespace

int open_queue(const char* queue, spooled_job** job) {
  const cups_calls* loaded = print_system();
  if (loaded == nullptr) return -1;
  const cups_calls& cups = *loaded;
  std::string name = queue != nullptr ? queue : "";
  const size_t slash = name.find('/');
  const std::string instance = slash != std::string::npos ? name.substr(slash + 1) : "";
  if (slash != std::string::npos) name.resize(slash);
  cups_dest_t* dest =
      cups.get_named_dest(CUPS_HTTP_DEFAULT, queue != nullptr ? name.c_str() : nullptr,
                          instance.empty() ? nullptr : instance.c_str());
  if (dest == nullptr) return refuse_missing(cups, queue);
  std::unique_ptr<spooled_job> spooled(
      refuse_unless_printing(cups, dest) == 0 ? new spooled_job(dest->name) : nullptr);
  cups.free_dests(1, dest);
  if (spooled == nullptr) return -1;
  const int fd = open_spool();
  if (fd >= 0) *job = spooled.release();
  return fd;
}

bool submit_job(spooled_job* job, int fd, bool send) {
  const std::unique_ptr<spooled_job> owned(job);
  if (!send) return true;
  const off_t size = lseek(fd, 0, SEEK_END);
  if (size < 0) {
    fail(std::string("the spool file is lost: ") + std::strerror(errno));
    return false;
  }
  if (size == 0) return true;                 // nothing to print is no job
  const cups_calls* loaded = print_system();  // loaded already when the queue was opened
  if (loaded == nullptr) return false;
  const cups_calls& cups = *loaded;
  const std::string title = ipp_title();
  const int job_id = cups.create_job(CUPS_HTTP_DEFAULT, job->queue(), title.c_str(), 0, nullptr);
  if (job_id == 0 || !send_spool(cups, fd, job->queue(), job_id)) {
    const std::string reason = send_failure(cups);
    if (job_id != 0) cups.cancel_job2(CUPS_HTTP_DEFAULT, job->queue(), job_id, 0);
    fail(reason);
    return false;
  }
  return true;
}

}  // namespace printer
