// Launching on Linux: GIO's default handler opens files and web addresses (xdg-open when
// GIO has none, and its exit status is heard); command lines run through /bin/sh, inside
// the user's terminal emulator when a graphical session can show one. Programs are
// started detached (GLib reaps them through an intermediate child), with arguments passed
// as a vector, never through a second shell.
#include <fcntl.h>
#include <gio/gio.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "platform/posix/opener.h"

extern char** environ;

namespace orveli::platform {

namespace {

// Owns a GError and hands out its text.
class ErrorText {
 public:
  ~ErrorText() {
    if (error_) g_error_free(error_);
  }
  GError** out() { return &error_; }
  std::string text(const char* fallback) const { return error_ && error_->message ? error_->message : fallback; }

 private:
  GError* error_ = nullptr;
};

std::string find_program(const std::string& name) {
  gchar* found = g_find_program_in_path(name.c_str());
  if (!found) return "";
  std::string path = found;
  g_free(found);
  return path;
}

bool graphical_session() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value && *value) return true;
  }
  return false;
}

struct Terminal {
  std::string program;
  std::string run_flag;  // what comes before the command to run in it
};

// The user's terminal emulator: $TERMINAL, else the system's choice, else a known one.
std::optional<Terminal> find_terminal() {
  if (!graphical_session()) return std::nullopt;
  std::vector<std::string> candidates;
  if (const char* chosen = std::getenv("TERMINAL"); chosen && *chosen) candidates.emplace_back(chosen);
  for (const char* known : {"x-terminal-emulator", "gnome-terminal", "konsole", "xfce4-terminal", "mate-terminal",
                            "lxterminal", "alacritty", "xterm"})
    candidates.emplace_back(known);
  for (const std::string& name : candidates) {
    std::string path = find_program(name);
    if (path.empty()) continue;
    std::string base = name.substr(name.find_last_of('/') + 1);
    std::string flag = base == "gnome-terminal" ? "--" : (base == "xfce4-terminal" || base == "mate-terminal") ? "-x" : "-e";
    return Terminal{path, flag};
  }
  return std::nullopt;
}

std::optional<std::string> spawn_detached(const std::vector<std::string>& args, const std::string& folder) {
  std::vector<gchar*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<gchar*>(arg.c_str()));
  argv.push_back(nullptr);
  ErrorText error;
  auto flags = GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_STDIN_FROM_DEV_NULL | G_SPAWN_STDOUT_TO_DEV_NULL |
                           G_SPAWN_STDERR_TO_DEV_NULL);
  if (g_spawn_async(folder.empty() ? nullptr : folder.c_str(), argv.data(), nullptr, flags, nullptr, nullptr, nullptr,
                    error.out()))
    return std::nullopt;
  return error.text("the program could not be started");
}

}  // namespace

std::optional<std::string> run_opener(const std::vector<std::string>& args, std::chrono::milliseconds report) {
  if (args.empty()) return std::string("no opener was given");
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  const std::string name = args[0].substr(args[0].find_last_of('/') + 1);
  if (failed != 0) return name + " could not be started: " + std::strerror(failed);
  auto deadline = std::chrono::steady_clock::now() + report;
  while (true) {
    int status = 0;
    pid_t ended = ::waitpid(pid, &status, WNOHANG);
    if (ended < 0 && errno == EINTR) continue;
    if (ended == pid) {
      if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return std::nullopt;
      if (WIFEXITED(status)) return name + " could not open it (exit status " + std::to_string(WEXITSTATUS(status)) + ")";
      return name + " ended before opening it (signal " + std::to_string(WTERMSIG(status)) + ")";
    }
    if (ended < 0) return std::nullopt;  // reaped elsewhere: nothing more can be known
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Still running: it started what it opens and waits for it. Reap it whenever it ends.
  std::thread([pid] {
    int ignored = 0;
    while (::waitpid(pid, &ignored, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return std::nullopt;
}

std::optional<std::string> open_with_default(const std::string& target) {
  bool web = target.rfind("http://", 0) == 0 || target.rfind("https://", 0) == 0;
  std::string uri = target;
  if (!web) {
    GFile* file = g_file_new_for_path(target.c_str());
    gchar* text = g_file_get_uri(file);
    uri = text;
    g_free(text);
    g_object_unref(file);
  }
  ErrorText error;
  if (g_app_info_launch_default_for_uri(uri.c_str(), nullptr, error.out())) return std::nullopt;
  // Desktops without GIO's handler database still answer xdg-open, whose exit status says
  // whether it found a program (a started opener is not an opened file).
  std::string opener = find_program("xdg-open");
  if (opener.empty()) return error.text("no program is registered to open it");
  return run_opener({opener, uri});
}

std::optional<std::string> run_command_line(const std::string& folder, const std::string& line) {
  std::vector<std::string> args;
  if (auto terminal = find_terminal()) args = {terminal->program, terminal->run_flag};
  args.insert(args.end(), {"/bin/sh", "-c", line});
  return spawn_detached(args, folder);
}

std::optional<std::string> open_terminal(const std::string& folder) {
  auto terminal = find_terminal();
  if (!terminal) return std::string("No terminal emulator was found in this session");
  return spawn_detached({terminal->program}, folder);
}

}  // namespace orveli::platform
