#pragma once
// The desktop window on Linux: GTK 3 with a WebKitGTK web view showing the page from
// the program's own URI scheme.
namespace orveli {

// Runs the window's event loop until it is closed. Throws when the shell cannot start.
int run_gtk_shell(int argc, char** argv);

}  // namespace orveli
