#pragma once
// Files named on the command line (or handed over by a later start of the program), kept
// until the page takes them. The page asks once it is ready and leaves a channel on which
// it hears "more files are waiting"; nothing given before that is lost.
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "lib/app_state.h"
#include "lib/command.h"
#include "lib/command_table.h"
#include "lib/json.h"

namespace orveli {

// The file arguments of a command line (argv without the program): everything that is
// not an option. "--port" takes the next argument with it; after "--" every argument is
// a file, even one that starts with "-".
std::vector<std::string> file_arguments(const std::vector<std::string>& args);

// `argument` made absolute against `working_folder` (already absolute), with "." and
// ".." names folded. Windows paths go through the system's own full-path rule.
std::string absolute_launch_path(const std::string& argument, const std::string& working_folder);

// The process's working folder as UTF-8, "" when it cannot be had.
std::string working_folder();

// Paths waiting for the page. Any thread may add; the page's command takes them.
class LaunchInbox {
 public:
  // Adds absolute paths and, when the page is listening, tells it that files wait.
  void add(const std::vector<std::string>& paths);
  std::vector<std::string> take();
  // Replaces the listener (a reloaded page brings a new channel).
  void listen(ProgressSender nudge);

 private:
  std::mutex lock_;
  std::vector<std::string> waiting_;
  ProgressSender nudge_;
};

// One waiting path as the page receives it: {path, kind, drive, folder, name}, kind being
// "file", "folder" or "missing" (a new document that saves there); drive is null when the
// path is on no known drive.
Json describe_launch_path(AppState& state, const std::string& path);

// shell_take_files {progress}: answers the waiting paths described, and keeps the channel
// to say when more arrive.
void add_launch_commands(CommandTable& table, LaunchInbox& inbox);

}  // namespace orveli
