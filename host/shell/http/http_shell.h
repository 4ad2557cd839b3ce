#pragma once
// The loopback HTTP shell: serves the page and the command bridge to a browser on
// 127.0.0.1. The test harness for end-to-end tests, and the window on systems without
// a native web-view shell (the page opens in the system browser's app mode).
namespace orveli {

struct HttpShellOptions {
  int port = 0;               // 0: the shell's fixed default port
  bool open_browser = false;  // open the page in the system's Chromium-based browser
};

// Runs until the process is stopped (or the page closes the shell). Prints the page's
// address, http://127.0.0.1:PORT/#token=TOKEN, as the first line of standard output.
// Throws when the shell cannot start.
int run_http_shell(const HttpShellOptions& options);

}  // namespace orveli
