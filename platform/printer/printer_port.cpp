// Which way each printer port prints, from the program's settings, and what went wrong last.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "platform/printer/cups_job.h"
#include "platform/printer/printer.h"

namespace printer {
namespace {

std::string settings_prefix;
bool have_prefix = false;
std::string title;
std::optional<std::string> last_failure;

std::string setting_name(int port) {
  return settings_prefix + "LPT" + std::to_string(port);
}

// The port's setting, or nullptr when it has none (an empty value is none).
const char* setting(int port) {
  if (!have_prefix) return nullptr;
  const char* value = std::getenv(setting_name(port).c_str());
  return value != nullptr && *value != '\0' ? value : nullptr;
}

// A printer's device file is never created (a missing printer must not become a file), and is
// opened without waiting, then made blocking for the pages.
int open_device_file(const char* path, int flags) {
  flags &= ~(O_CREAT | O_RDWR | O_RDONLY);
  const int fd = open(path, flags | O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  const int mode = fd < 0 ? -1 : fcntl(fd, F_GETFL);
  if (fd >= 0 && mode >= 0 && fcntl(fd, F_SETFL, mode & ~O_NONBLOCK) == 0) return fd;
  const int saved = errno;
  if (fd >= 0) close(fd);
  set_failure(std::string(path) + ": " + std::strerror(saved));
  errno = saved;
  return -1;
}

}  // namespace

void set_failure(std::string reason) {
  last_failure = std::move(reason);
}

const std::string& job_title() {
  return title;
}

void set_settings_prefix(const char* prefix) {
  have_prefix = prefix != nullptr;
  settings_prefix = prefix != nullptr ? prefix : "";
}

void set_job_title(const char* text) {
  title = text != nullptr ? text : "";
}

const char* failure() {
  return last_failure ? last_failure->c_str() : nullptr;
}

const char* device_file(int port) {
  const char* target = port >= 1 && port <= kPorts ? setting(port) : nullptr;
  return target != nullptr && target[0] == '/' ? target : nullptr;
}

int open_port(int port, int flags, spooled_job** job) {
  last_failure.reset();
  *job = nullptr;
  if (port < 1 || port > kPorts) {
    set_failure("no such printer port");
    errno = ENXIO;
    return -1;
  }
  const char* file = device_file(port);
  if (file != nullptr) return open_device_file(file, flags);
  const char* target = setting(port);
  if (target == nullptr && port != 1) {
    set_failure(have_prefix ? "no printer set up: set " + setting_name(port) +
                                  " to a print queue or a device file"
                            : "no printer set up");
    errno = ENXIO;
    return -1;
  }
  return open_queue(target, job);
}

bool finish(spooled_job* job, int fd, bool send) {
  last_failure.reset();
  return job == nullptr || submit_job(job, fd, send);
}

}  // namespace printer
