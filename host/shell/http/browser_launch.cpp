/*
 * Finds a Chromium-family browser and starts it as an app window on an address, with a profile
 * folder of its own. find_app_browser() gives a full path, the form open_in_app_browser() needs,
 * because starting the process does no PATH search. After a successful start a detached thread
 * waits for the process and reports how long it ran. The Windows and POSIX branches take the same
 * steps with their own system calls.
 */
#include "shell/http/browser_launch.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <thread>

#include "lib/app_identity.h"
#include "platform/platform.h"

#if defined(_WIN32)
#include <windows.h>

#include "platform/win32/command_line.h"
#include "platform/win32/environment_variable.h"
#include "platform/win32/wide.h"
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
// POSIX leaves this declaration to the program.
extern char** environ;
#endif

namespace orveli {

namespace {

#if defined(_WIN32)
using win32::environment_variable;
using win32::narrow;
using win32::quote_argument;
using win32::widen;

constexpr const wchar_t* kBrowserNames[] = {L"msedge.exe", L"chrome.exe", L"brave.exe", L"chromium.exe"};
#else
// The regular-file test is needed because a folder also passes the X_OK check. stat follows
// symbolic links, so a linked browser counts.
bool is_executable_file(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

constexpr const char* kBrowserNames[] = {"chromium",       "chromium-browser",      "google-chrome", "google-chrome-stable",
                                         "microsoft-edge", "microsoft-edge-stable", "brave-browser", "vivaldi"};
#endif

}  // namespace

std::optional<std::string> find_app_browser() {
#if defined(_WIN32)
  std::wstring path = environment_variable(L"PATH");
  // Names are the outer loop, so their order decides before the order of folders: Edge in the last
  // folder wins over Chrome in the first.
  for (const wchar_t* name : kBrowserNames) {
    size_t start = 0;
    while (start <= path.size()) {
      size_t end = path.find(L';', start);
      if (end == std::wstring::npos) end = path.size();
      std::wstring folder = path.substr(start, end - start);
      start = end + 1;
      // A relative entry means a folder below the current one; a browser is never taken
      // from there.
      if (folder.empty() || !std::filesystem::path(folder).is_absolute()) continue;
      std::filesystem::path candidate = std::filesystem::path(folder) / name;
      // With an error code, a folder that cannot be read counts as no match instead of throwing.
      std::error_code ec;
      if (std::filesystem::is_regular_file(candidate, ec)) return narrow(candidate.wstring());
    }
  }
  // Neither browser puts itself on the PATH; look where their installers put them.
  const std::pair<const wchar_t*, const wchar_t*> kUsual[] = {
      {L"ProgramFiles(x86)", L"Microsoft\\Edge\\Application\\msedge.exe"},
      {L"ProgramFiles", L"Microsoft\\Edge\\Application\\msedge.exe"},
      {L"ProgramFiles", L"Google\\Chrome\\Application\\chrome.exe"},
      {L"ProgramFiles(x86)", L"Google\\Chrome\\Application\\chrome.exe"},
      {L"LOCALAPPDATA", L"Google\\Chrome\\Application\\chrome.exe"},
  };
  for (const auto& [variable, rest] : kUsual) {
    std::wstring base = environment_variable(variable);
    // Without this check an unset variable would leave a relative path, looked up below the
    // current folder.
    if (base.empty()) continue;
    std::filesystem::path candidate = std::filesystem::path(base) / rest;
    std::error_code ec;
    if (std::filesystem::is_regular_file(candidate, ec)) return narrow(candidate.wstring());
  }
  return std::nullopt;
#else
  const char* path = std::getenv("PATH");
  // The fallback serves only an unset PATH; one that is set but empty yields a single empty entry,
  // which is skipped, and no browser is found.
  std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
  for (const char* name : kBrowserNames) {
    size_t start = 0;
    // The last entry has no separator after it, so `end` becomes the length and `start` passes it.
    // For "/a:/b", of length 5, the entries start at 0 and 3, and 6 ends the loop.
    while (start <= folders.size()) {
      size_t end = folders.find(':', start);
      if (end == std::string::npos) end = folders.size();
      std::string folder = folders.substr(start, end - start);
      start = end + 1;
      // An empty entry means the current folder; a browser is never taken from there.
      if (folder.empty() || folder.front() != '/') continue;
      std::string candidate = folder + "/" + name;
      if (is_executable_file(candidate)) return candidate;
    }
  }
  return std::nullopt;
#endif
}

std::optional<std::string> app_browser_profile() {
  std::optional<std::filesystem::path> folder = platform::user_data_folder();
  if (!folder) return std::nullopt;
  std::filesystem::path profile = *folder / "browser-profile";
#if defined(_WIN32)
  return narrow(profile.wstring());
#else
  return profile.string();
#endif
}

// With a profile of its own the browser runs as a separate process instead of handing the address
// to the user's running one, so waiting for the process means waiting for this window.
std::vector<std::string> app_browser_arguments(const std::string& address, const std::string& profile) {
  return {"--app=" + address, "--user-data-dir=" + profile, "--no-first-run", "--no-default-browser-check"};
}

bool open_in_app_browser(const std::string& browser, const std::string& address, std::string& error,
                         BrowserEnded ended, const std::vector<std::string>& extra) {
  auto profile = app_browser_profile();
  if (!profile) {
    error = "There is no user data folder for the browser's profile";
    return false;
  }
  std::error_code ec;
#if defined(_WIN32)
  std::filesystem::create_directories(std::filesystem::path(widen(*profile)), ec);
#else
  std::filesystem::create_directories(*profile, ec);
#endif
  // Judged by the error code, since create_directories also returns false when the folder already
  // exists.
  if (ec) {
    error = "Cannot create the browser's profile folder " + *profile + ": " + ec.message();
    return false;
  }
  std::vector<std::string> args = app_browser_arguments(address, *profile);
  args.insert(args.end(), extra.begin(), extra.end());
#if defined(_WIN32)
  // Windows takes one command line rather than a list, so each argument is quoted; the program's
  // name comes first by convention.
  std::wstring line = quote_argument(widen(browser));
  for (const std::string& arg : args) line += L" " + quote_argument(widen(arg));
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  std::wstring program = widen(browser);
  // CreateProcessW may write to the command line, hence the mutable buffer. The program is passed
  // separately, so spaces in its path cannot be misread.
  if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    error = "Cannot start " + browser + ": error " + std::to_string(GetLastError());
    return false;
  }
  // Only the process handle is still needed; the waiting thread takes it over and closes it.
  CloseHandle(process.hThread);
  auto started = std::chrono::steady_clock::now();
  std::thread([handle = process.hProcess, started, ended = std::move(ended)] {
    WaitForSingleObject(handle, INFINITE);
    CloseHandle(handle);
    if (ended) ended(std::chrono::steady_clock::now() - started);
  }).detach();
  return true;
#else
  // These pointers lead into `browser` and `args`, which must stay unchanged until posix_spawn
  // returns.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(browser.c_str()));
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  // The browser's chatter must not follow our first line (the address) on stdout.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int status = posix_spawn(&pid, browser.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns the error number itself and does not report through errno.
  if (status != 0) {
    error = "Cannot start " + browser + ": " + std::generic_category().message(status);
    return false;
  }
  // Collect the browser's exit status whenever it ends, so it leaves no zombie behind.
  auto started = std::chrono::steady_clock::now();
  // The thread is detached and `ended` runs on it, so whatever the callback uses must bear another
  // thread and still exist when the browser closes.
  std::thread([pid, started, ended = std::move(ended)] {
    int ignored = 0;
    // A signal can interrupt the wait while the browser is still running; only then is it
    // repeated.
    while (::waitpid(pid, &ignored, 0) < 0 && errno == EINTR) {
    }
    if (ended) ended(std::chrono::steady_clock::now() - started);
  }).detach();
  return true;
#endif
}

}  // namespace orveli
