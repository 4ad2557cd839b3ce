#include "shell/http/browser_window_mode.h"

#include <cstdlib>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>

#include "lib/command_table.h"
#include "lib/path_registration.h"
#include "shell/http/browser_launch.h"
#include "shell/http/browser_window_state.h"
#include "shell/http/hand_over.h"
#include "shell/http/http_access.h"
#include "shell/http/http_shell.h"
#include "shell/http/instance_record.h"
#include "shell/http/start_notice.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace orveli {

namespace {

constexpr const char* kNoBrowser =
    "Orveli shows its window in a Chromium-based browser, and none was found on this computer.\n\n"
    "Install Microsoft Edge (https://www.microsoft.com/edge) or Google Chrome, then start Orveli again.";

uint32_t own_process() {
#if defined(_WIN32)
  return uint32_t(GetCurrentProcessId());
#else
  return uint32_t(::getpid());
#endif
}

// ORVELI_BROWSER names the browser to use; otherwise the first one found.
std::optional<std::string> chosen_browser() {
  if (const char* named = std::getenv("ORVELI_BROWSER"); named && *named) return std::string(named);
  return find_app_browser();
}

// The usual port keeps the page's origin (and with it the settings); when another program
// holds it, any free port still gives a window.
std::unique_ptr<HttpShell> start_shell(HttpShellSettings settings, bool port_chosen,
                                       const std::optional<std::filesystem::path>& window_file) {
  auto table = [&] {
    CommandTable commands = build_command_table();
    if (window_file) add_browser_window_commands(commands, *window_file);
    return commands;
  };
  try {
    return std::make_unique<HttpShell>(table(), settings);
  } catch (const std::exception& failure) {
    if (port_chosen) throw;
    std::cerr << "Orveli: " << failure.what() << "; serving on another port" << std::endl;
    settings.port = 0;
    return std::make_unique<HttpShell>(table(), settings);
  }
}

}  // namespace

int run_browser_window(const std::vector<std::string>& files, int port) {
  auto record_file = instance_record_path();
  if (record_file) {
    if (auto running = read_instance_record(*record_file); running && hand_over_files(*running, files)) {
      bring_page_window_to_front();
      return 0;
    }
  }

  HttpShellSettings settings;
  settings.port = port > 0 ? uint16_t(port) : kDefaultHttpPort;
  settings.stop_on_signals = true;
  settings.hand_over_secret = make_session_token();
  auto window_file = browser_window_state_path();
  std::unique_ptr<HttpShell> shell = start_shell(settings, port > 0, window_file);
  shell->launch_inbox().add(files);
  if (record_file && !write_instance_record(*record_file, {shell->port(), settings.hand_over_secret, own_process()}))
    std::cerr << "Orveli: cannot write " << record_file->string() << "; a later start opens a window of its own" << std::endl;
  struct RecordKeeper {
    std::optional<std::filesystem::path> file;
    std::string secret;
    ~RecordKeeper() {
      if (file) remove_instance_record(*file, secret);
    }
  } keeper{record_file, settings.hand_over_secret};

  register_on_path();
  // The first line is the address, as with --serve (when there is somewhere to print it).
  std::cout << shell->address() << std::endl;

  auto browser = chosen_browser();
  if (!browser) {
    show_start_notice(kNoBrowser);
    return 1;
  }
  // The browser's watcher thread may outlive this function; it reaches the shell only
  // through this record, which forgets the shell before the shell is destroyed.
  struct BrowserWatch {
    std::mutex mutex;
    HttpShell* shell;
  };
  auto watch = std::make_shared<BrowserWatch>();
  watch->shell = shell.get();
  std::string error;
  auto ended = [watch](std::chrono::steady_clock::duration ran) {
    // A browser that ends at once handed the window to one it already had open.
    if (ran < kBrowserHandOverTime) return;
    std::lock_guard lock(watch->mutex);
    if (watch->shell) watch->shell->stop();
  };
  std::vector<std::string> placement;
  if (window_file)
    if (auto state = read_browser_window_state(*window_file)) placement = browser_window_arguments(*state);
  if (!open_in_app_browser(*browser, shell->address(), error, ended, placement)) {
    show_start_notice(error);
    std::lock_guard lock(watch->mutex);
    watch->shell = nullptr;
    return 1;
  }
  shell->run();
  std::lock_guard lock(watch->mutex);
  watch->shell = nullptr;
  return 0;
}

}  // namespace orveli
