#pragma once
// The desktop program where there is no native window (Windows): the loopback shell with
// the page in a browser's app window, one instance per user. A later start hands its
// files to the running instance and ends; a start that cannot reach it (or finds the
// usual port taken) serves on another port. Problems are shown in a message box.
#include <string>
#include <vector>

namespace orveli {

// `files` are absolute; `port` 0 means the usual port. Answers the exit status.
int run_browser_window(const std::vector<std::string>& files, int port);

}  // namespace orveli
