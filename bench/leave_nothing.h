// What a benchmark makes and must not leave behind, private tmux servers and scratch files, taken
// away on every way out: at the end, at exit(), and on SIGINT, SIGTERM and SIGHUP (Ctrl+C, a
// timeout). A server is stopped without tmux itself, so that a signal handler can do it: its
// process is sent SIGTERM and its socket, which tmux 3.3 leaves behind, is unlinked.
#pragma once

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace leave_nothing {

struct Server {
  pid_t pid = 0;
  char name[128] = "";  // as tmux -L names it
  char socket_path[PATH_MAX] = "";
};

constexpr int kServers = 8;
inline Server g_servers[kServers];

// Scratch files and folders of the benchmark, removed with the servers, the last named first (a
// folder's files, named after it, before the folder).
constexpr int kScratch = 16;
inline char g_scratch[kScratch][PATH_MAX];
inline int g_scratch_count = 0;

// Async-signal-safe: kill, unlink and rmdir only.
inline void clean_up() {
  for (Server& server : g_servers) {
    if (server.pid > 0) kill(server.pid, SIGTERM);
    if (server.socket_path[0] != '\0') unlink(server.socket_path);
    server = Server{};
  }
  for (; g_scratch_count > 0; --g_scratch_count) {
    const char* path = g_scratch[g_scratch_count - 1];
    if (unlink(path) != 0) rmdir(path);
  }
}

inline void stop_and_raise(int signal_number) {
  clean_up();
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

// The handlers and the exit hook, once.
inline void guard() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  std::atexit(clean_up);
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) signal(signal_number, stop_and_raise);
}

// A file or an empty folder to be removed at the end (or on a signal) if it is there then.
inline void remove_at_end(const std::string& path) {
  guard();
  if (g_scratch_count == kScratch || path.size() >= PATH_MAX) return;
  std::snprintf(g_scratch[g_scratch_count], PATH_MAX, "%s", path.c_str());
  ++g_scratch_count;
}

// One line of a command's output, without its line end; "" when it gives none.
inline std::string first_line(const std::string& command) {
  FILE* answer = popen(command.c_str(), "r");
  if (answer == nullptr) return {};
  char line[PATH_MAX + 32] = {};
  const bool got = std::fgets(line, sizeof line, answer) != nullptr;
  pclose(answer);
  std::string text = got ? line : "";
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// Takes the server on `socket` (tmux -L), started by the caller, into the guard's keeping: its
// process and socket path, as the server itself tells them. False when it does not answer.
inline bool keep_tmux(const std::string& socket) {
  guard();
  const std::string told =
      first_line("tmux -L " + socket + " display-message -p '#{pid} #{socket_path}' 2>/dev/null");
  const size_t space = told.find(' ');
  if (space == std::string::npos) return false;
  for (Server& server : g_servers) {
    if (server.pid != 0) continue;
    server.pid = static_cast<pid_t>(std::atol(told.substr(0, space).c_str()));
    std::snprintf(server.name, sizeof server.name, "%s", socket.c_str());
    std::snprintf(server.socket_path, sizeof server.socket_path, "%s", told.c_str() + space + 1);
    return server.pid > 0;
  }
  return false;
}

// Stops the server kept under the name now, rather than at the end.
inline void stop_tmux(const std::string& socket) {
  for (Server& server : g_servers) {
    if (server.pid == 0 || socket != server.name) continue;
    kill(server.pid, SIGTERM);
    unlink(server.socket_path);
    server = Server{};
  }
}

}  // namespace leave_nothing
