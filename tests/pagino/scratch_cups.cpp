// The scratch print server: configuration files written before cupsd starts (no lpadmin, which
// would want an administrator), a backend script as the printer, bounded waits for everything.
#include "tests/pagino/scratch_cups.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>

namespace {

constexpr const char* kCupsd = "/usr/sbin/cupsd";
constexpr const char* kServerBin = "/usr/lib/cups";  // cups-exec, which starts every backend
constexpr const char* kDataDir = "/usr/share/cups";
constexpr auto kStartBound = std::chrono::seconds(30);
constexpr auto kJobBound = std::chrono::seconds(30);
constexpr auto kStopBound = std::chrono::seconds(10);
constexpr auto kPollStep = std::chrono::milliseconds(20);

// The printer: keeps the bytes that reach it, with the job's title and format beside them. The
// bytes file comes last and whole (a rename), so its arrival means the job is done.
constexpr const char* kBackend = R"(#!/bin/sh
[ $# -eq 0 ] && { echo 'direct keep "Unknown" "Scratch printer"'; exit 0; }
out=${DEVICE_URI#keep:}
printf '%s' "$3" > "$out.title"
printf '%s' "$CONTENT_TYPE" > "$out.format"
if [ -n "$6" ]; then cat "$6"; else cat; fi > "$out.part" && mv "$out.part" "$out"
)";

// Everyone may do everything; the locked queue's list of users lets no one print.
constexpr const char* kServerPolicies = R"(Browsing No
BrowseLocalProtocols none
WebInterface No
LogLevel info
DefaultPolicy open
<Policy open>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
)";

struct queue_config {
  const char* name;
  const char* extra;
};
constexpr queue_config kQueues[] = {
    {"desk", ""},
    {"office", ""},
    {"rejecting", "Accepting No\n"},
    {"paused", "State Stopped\n"},
    {"locked", "AllowUser suite-test-nobody\n"},
};

bool wait_for(const std::function<bool()>& done, std::chrono::steady_clock::duration bound) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(kPollStep);
  }
  return true;
}

}  // namespace

scratch_cups::scratch_cups(bool with_default) : socket_(dir_.path("cups.sock")) {
  if (access(kCupsd, X_OK) != 0) {
    trouble_ = std::string("no ") + kCupsd + " on this machine";
    may_skip_ = true;
    return;
  }
  write_configuration(with_default);
  start();
}

scratch_cups::~scratch_cups() {
  stop();
}

void scratch_cups::write_configuration(bool with_default) const {
  namespace fs = std::filesystem;
  for (const char* sub : {"server", "bin", "bin/backend", "spool", "cache", "state", "log",
                          "client", "home", "tmp", "out"})
    fs::create_directory(dir_.path(sub));
  fs::create_directory_symlink(std::string(kServerBin) + "/daemon", dir_.path("bin/daemon"));
  dir_.write("bin/backend/keep", kBackend);
  // A backend that only its owner may run is run as that owner: as root, cupsd would otherwise
  // run it as the user lp, who can't enter the test's private folders.
  chmod(dir_.path("bin/backend/keep").c_str(), 0700);

  dir_.write("server/cupsd.conf", "Listen " + socket_ + "\n" + kServerPolicies);
  dir_.write("server/cups-files.conf",
             "ServerRoot " + dir_.path("server") + "\n" + "ServerBin " + dir_.path("bin") + "\n" +
                 "DataDir " + kDataDir + "\n" + "RequestRoot " + dir_.path("spool") + "\n" +
                 "CacheDir " + dir_.path("cache") + "\n" + "StateDir " + dir_.path("state") + "\n" +
                 "ErrorLog " + dir_.path("log/error_log") + "\n" + "AccessLog " +
                 dir_.path("log/access_log") + "\n" + "PageLog " + dir_.path("log/page_log") +
                 "\n");
  std::string printers;
  for (const queue_config& queue : kQueues) {
    const bool is_default = with_default && std::strcmp(queue.name, "desk") == 0;
    const std::string section = is_default ? "DefaultPrinter" : "Printer";
    printers += "<" + section + " " + queue.name +
                ">\nDeviceURI keep:" + dir_.path(std::string("out/") + queue.name) +
                "\nState Idle\nAccepting Yes\n" + queue.extra + "</" + section + ">\n";
  }
  dir_.write("server/printers.conf", printers);
}

void scratch_cups::start() {
  const std::string log = dir_.path("log/daemon.out");
  const std::string conf = dir_.path("server/cupsd.conf");
  const std::string files = dir_.path("server/cups-files.conf");
  daemon_ = fork();
  if (daemon_ == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);  // a test program that dies takes its server with it
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(out, 1);
    dup2(out, 2);
    execl(kCupsd, "cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(), nullptr);
    _exit(127);
  }
  if (daemon_ < 0 || !wait_until_listening()) {
    trouble_ = "cupsd did not start: " + log_tail();
    may_skip_ = getuid() != 0;  // as root (as in CI) the server must run
  }
}

bool scratch_cups::wait_until_listening() {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (socket_.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, socket_.c_str(), socket_.size() + 1);
  return wait_for(
             [&] {
               int status = 0;
               if (waitpid(daemon_, &status, WNOHANG) == daemon_) {
                 daemon_ = -1;
                 return true;  // gone: no use waiting
               }
               const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
               const bool up =
                   connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
               close(fd);
               return up;
             },
             kStartBound) &&
         daemon_ > 0;
}

void scratch_cups::stop() {
  if (daemon_ <= 0) return;
  kill(daemon_, SIGTERM);
  int status = 0;
  if (!wait_for([&] { return waitpid(daemon_, &status, WNOHANG) == daemon_; }, kStopBound)) {
    kill(daemon_, SIGKILL);
    waitpid(daemon_, &status, 0);
  }
  daemon_ = -1;
}

std::string scratch_cups::log_tail() const {
  std::string text = dir_.read("log/daemon.out") + dir_.read("log/error_log");
  return text.size() > 2000 ? text.substr(text.size() - 2000) : text;
}

std::vector<std::string> scratch_cups::client_environment() const {
  return {"CUPS_SERVER=" + socket_, "CUPS_SERVERROOT=" + dir_.path("client"),
          "HOME=" + dir_.path("home"), "TMPDIR=" + dir_.path("tmp"), "PATH=/usr/bin:/bin"};
}

std::optional<printed_job> scratch_cups::wait_for_job(const std::string& queue) const {
  const std::string out = dir_.path("out/" + queue);
  if (!wait_for([&] { return access(out.c_str(), F_OK) == 0; }, kJobBound)) return std::nullopt;
  return printed_job{read_bytes(out), read_bytes(out + ".title"), read_bytes(out + ".format")};
}

int scratch_cups::job_count(const std::string& queue) const {
  http_t* http =
      httpConnect2(socket_.c_str(), 0, nullptr, AF_LOCAL, HTTP_ENCRYPTION_NEVER, 1, 5000, nullptr);
  if (http == nullptr) return -1;
  cups_job_t* jobs = nullptr;
  const int count = cupsGetJobs2(http, &jobs, queue.c_str(), 0, CUPS_WHICHJOBS_ALL);
  cupsFreeJobs(count, jobs);
  httpClose(http);
  return count;
}

void scratch_cups::set_user_default(const std::string& queue) const {
  std::filesystem::create_directory(dir_.path("home/.cups"));
  dir_.write("home/.cups/lpoptions", "Default " + queue + "\n");
}
