// A CUPS print server of the test's own: cupsd on a unix socket in a scratch folder, with queues
// whose printer keeps each job's bytes, title and format in that folder. The daemon is stopped
// and the folder removed when the object goes, however the test ended.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

// What a queue's printer received for its last job.
struct printed_job {
  std::string bytes;
  std::string title;
  std::string format;
};

class scratch_cups {
 public:
  // The queues: desk (the server's default printer when with_default), office, rejecting
  // (accepts no jobs), paused (stopped) and locked (its policy forbids creating jobs).
  explicit scratch_cups(bool with_default = true);
  ~scratch_cups();
  scratch_cups(const scratch_cups&) = delete;
  scratch_cups& operator=(const scratch_cups&) = delete;

  // Empty when the server runs; else why it could not be started on this machine.
  const std::string& trouble() const { return trouble_; }
  // True when the machine has no cupsd at all, or the server can't run for a normal user here.
  bool cannot_run_here() const { return !trouble_.empty() && may_skip_; }

  // The environment for a client of this server only: no system settings, no user settings.
  std::vector<std::string> client_environment() const;
  // Makes the queue the user's default printer, as `lpoptions -d` does.
  void set_user_default(const std::string& queue) const;
  // A socket path where no server listens.
  std::string dead_socket() const { return dir_.path("dead.sock"); }
  // The socket the server listens on.
  const std::string& socket() const { return socket_; }
  const std::string& scratch() const { return dir_.path(); }

  // Stops the server (as a crash would, from the client's side); also when it goes.
  void stop();

  // The queue's last job once its printer has it all; nullopt when none came within the bound.
  std::optional<printed_job> wait_for_job(const std::string& queue) const;
  // The jobs the server holds for the queue, printed or not; -1 when it can't be asked.
  int job_count(const std::string& queue) const;

 private:
  void write_configuration(bool with_default) const;
  void start();
  bool wait_until_listening();
  std::string log_tail() const;

  temp_dir dir_;
  std::string socket_;
  pid_t daemon_ = -1;
  std::string trouble_;
  bool may_skip_ = false;
};
