// Program entry: the desktop window by default, or the loopback HTTP shell with --serve.
// Files named after the options open as tabs (in the running instance, if there is one).
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "lib/app_identity.h"
#include "lib/launch_files.h"
#include "shell/http/http_shell.h"
#if defined(ORVELI_WITH_GTK)
#include "window_module.h"
#else
#include "shell/http/browser_window_mode.h"
#include "shell/http/start_notice.h"
#endif
#if defined(_WIN32)
#include <windows.h>

#include <cstdio>

#include "platform/win32/wide.h"
#endif

namespace {

struct Options {
  bool serve = false;
  int port = 0;  // 0: the shell's usual port
  bool open_browser = false;
  std::vector<std::string> files;  // absolute
};

// Reads --serve, --port N, --open and the file names; returns false with a sentence on
// bad input ("" for --help).
bool parse_options(const std::vector<std::string>& args, Options& options, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--") break;
    if (arg == "--serve") {
      options.serve = true;
    } else if (arg == "--open") {
      options.open_browser = true;
    } else if (arg == "--port") {
      if (i + 1 >= args.size()) {
        error = "--port needs a number";
        return false;
      }
      const std::string& text = args[++i];
      char* end = nullptr;
      long port = std::strtol(text.c_str(), &end, 10);
      if (text.empty() || !end || *end != '\0' || port < 1 || port > 65535) {
        error = "--port needs a number from 1 to 65535, not " + text;
        return false;
      }
      options.port = int(port);
    } else if (arg == "--help" || arg == "-h") {
      error = "";
      return false;
    }
  }
  std::string here = orveli::working_folder();
  for (const std::string& file : orveli::file_arguments(args))
    options.files.push_back(orveli::absolute_launch_path(file, here));
  return true;
}

// The arguments after the program's name, as UTF-8. Windows hands them over in UTF-16.
std::vector<std::string> program_arguments(int argc, char** argv) {
#if defined(_WIN32)
  std::vector<std::string> args;
  int count = 0;
  if (wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
    for (int i = 1; i < count; ++i) args.push_back(orveli::win32::narrow(wide[i]));
    LocalFree(wide);
    return args;
  }
#endif
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
}

#if defined(_WIN32)
// The program has no console of its own (it is a windowed program). Output that was
// redirected stays where it goes; otherwise the console of the command prompt that
// started it, if any, receives it.
void borrow_parent_console() {
  auto usable = [](DWORD which) {
    HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
  };
  bool out = usable(STD_OUTPUT_HANDLE), err = usable(STD_ERROR_HANDLE);
  if (out && err) return;
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
  if (!out && std::freopen("CONOUT$", "w", stdout)) std::cout.clear();
  if (!err && std::freopen("CONOUT$", "w", stderr)) std::cerr.clear();
}
#endif

}  // namespace

int main(int argc, char** argv) {
  Options options;
  std::string error;
  std::vector<std::string> args = program_arguments(argc, argv);
  bool writes_lines = false;
  for (const std::string& arg : args) {
    if (arg == "--") break;
    if (arg == "--serve" || arg == "--help" || arg == "-h") writes_lines = true;
  }
#if defined(_WIN32)
  // The desktop window speaks through message boxes; --serve and --help write lines.
  if (writes_lines) borrow_parent_console();
#endif
  if (!parse_options(args, options, error)) {
    std::ostream& out = error.empty() ? std::cout : std::cerr;
    if (!error.empty()) out << "orveli: " << error << "\n";
    out << "usage: orveli [FILE...]  open the editor window (in the running one, if any)\n"
           "       orveli --serve [--port N] [--open] [FILE...]\n"
           "                         serve the editor to a browser on 127.0.0.1\n"
           "Files open as tabs; a folder opens the file browser there; a file that does not\n"
           "exist yet opens as a new document that saves there.\n";
#if !defined(ORVELI_WITH_GTK)
    if (!writes_lines && !error.empty()) orveli::show_start_notice(error);
#endif
    return error.empty() ? 0 : 2;
  }
  try {
    if (options.serve) return orveli::run_http_shell({options.port, options.open_browser, options.files});
#if defined(ORVELI_WITH_GTK)
    return orveli::run_window_module(argc, argv, options.files);
#else
    return orveli::run_browser_window(options.files, options.port);
#endif
  } catch (const std::exception& failure) {
    error = std::string(orveli::kStartFailure) + ": " + failure.what();
  } catch (...) {
    error = orveli::kStartFailure;
  }
#if !defined(ORVELI_WITH_GTK)
  if (!options.serve) {
    orveli::show_start_notice(error);
    return 1;
  }
#endif
  std::cerr << error << "\n";
  return 1;
}
