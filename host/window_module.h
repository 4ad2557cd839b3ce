#pragma once
// Loads the desktop window's module (orveli-window.so beside the program) and runs the window.
// GTK and WebKitGTK, about 150 shared libraries, are loaded only here: `--serve` and `--help`
// start without them.
#include <string>
#include <vector>

namespace orveli {

// As run_gtk_shell; throws with a sentence when the module cannot be found or loaded.
int run_window_module(int argc, char** argv, const std::vector<std::string>& files);

}  // namespace orveli
