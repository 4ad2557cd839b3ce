#pragma once
// The desktop window on Linux: GTK 3 with a WebKitGTK web view showing the page from
// the program's own URI scheme. It is built as a module of its own beside the program
// (window_module.h), so that `--serve` starts without loading GTK and WebKit.
#include <string>
#include <vector>

namespace orveli {

// Runs the window's event loop until it is closed, with `files` (absolute) waiting for the
// page. When the user's session already has a window, the files go to it instead and this
// returns at once. Throws when the shell cannot start.
int run_gtk_shell(int argc, char** argv, const std::vector<std::string>& files);

}  // namespace orveli

// The module's entry, found by name when the program loads the module.
extern "C" int orveli_run_window(int argc, char** argv, const std::vector<std::string>& files);
