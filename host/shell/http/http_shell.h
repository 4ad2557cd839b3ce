#pragma once
// The loopback HTTP shell: serves the page and the command bridge to a browser on
// 127.0.0.1. The test harness for end-to-end tests, and the window on systems without
// a native web-view shell (the page opens in the system browser's app mode).
//
// Transport, one request per command:
//   GET  /, /<asset>          the packed interface (no token; the Host must be ours)
//   GET  /host.js             announces the shell to the page (reads the token from #token=)
//   POST /ipc/<name>          a command; needs x-orveli-token, our Host and our Origin
//   GET  /ipc-events?token=&page=
//                             server-sent events of one page, one `data:` line of {channel, message} each
//   GET  /launch?code=        trades a one-time launch code for the token (303 to /#token=)
//   POST /hand-over           files from a later start of the program; needs the hand-over
//                             secret in x-orveli-hand-over, our Host and no Origin
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lib/command_table.h"
#include "lib/launch_files.h"

namespace orveli {

// The port the shell uses unless told otherwise. It never changes between runs: the
// browser keeps the settings in local storage, which belongs to the page's origin.
inline constexpr uint16_t kDefaultHttpPort = 53117;

// The largest request body accepted: one 8 MiB chunk of the chunked write, plus room.
inline constexpr size_t kMaxRequestBody = 9 * 1024 * 1024;

struct HttpShellOptions {
  int port = 0;               // 0: the shell's fixed default port
  bool open_browser = false;  // open the page in the system's Chromium-based browser
  std::vector<std::string> files;  // absolute paths for the page to open
};

// How long the shell waits for a client, and how many it serves at once, so that a few
// slow or idle local clients cannot use up its descriptors and starve the page.
struct HttpLimits {
  std::chrono::milliseconds idle{std::chrono::seconds(20)};    // a kept-alive connection between requests
  std::chrono::milliseconds header{std::chrono::seconds(10)};  // from a request's first byte to its header's end
  std::chrono::milliseconds body{std::chrono::seconds(60)};    // to send the body (9 MiB at most)
  std::chrono::milliseconds write{std::chrono::seconds(60)};   // to take one answer, or one piece of a long one
  // Open connections; past this the one that has waited longest on its client is closed.
  size_t connections = 64;
  // Open event streams; past this the oldest is closed (the page's stream reconnects).
  size_t streams = 16;
  // How long a launch code (the browser's way to the token) can be traded.
  std::chrono::milliseconds launch_code{std::chrono::seconds(60)};
};

struct HttpShellSettings {
  uint16_t port = 0;             // 0: any free port (tests and benchmarks)
  unsigned workers = 0;          // worker threads of the bridge; 0: the bridge's default
  bool stop_on_signals = false;  // SIGINT and SIGTERM end run() cleanly
  HttpLimits limits;
  std::string hand_over_secret;  // "" refuses every hand-over
};

// One running server. The constructor binds 127.0.0.1 and makes the session token (it
// throws with a sentence when the port is taken); run() serves on the calling thread,
// which is also the thread of the synchronous commands, until stop() is called from
// any thread.
class HttpShell {
 public:
  // Serves `table` plus the shell's own window operations (shell_set_title, shell_close,
  // shell_set_zoom), which always fail: a browser tab is not the host's to retitle,
  // close or zoom.
  explicit HttpShell(CommandTable table, HttpShellSettings settings = {});
  ~HttpShell();
  HttpShell(const HttpShell&) = delete;
  HttpShell& operator=(const HttpShell&) = delete;

  uint16_t port() const;
  const std::string& token() const;
  // http://127.0.0.1:PORT/#token=TOKEN
  std::string address() const;
  // Writes a start page for a browser, readable by the user alone, and answers its file://
  // address: the page sends the browser to /launch with a one-time code that the shell
  // trades for the token, so the token never appears on a command line. Any thread may
  // call it. nullopt with a sentence in `error` when the page cannot be written.
  std::optional<std::string> launch_page(std::string& error);
  AppState& state();
  // Files waiting for the page (shell_take_files).
  LaunchInbox& launch_inbox();

  void run();
  void stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Runs the program's shell until the process is stopped. Prints the page's address,
// http://127.0.0.1:PORT/#token=TOKEN, as the first line of standard output.
// Throws when the shell cannot start.
int run_http_shell(const HttpShellOptions& options);

}  // namespace orveli
