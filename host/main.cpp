// Program entry: the desktop window by default, or the loopback HTTP shell with --serve.
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>

#include "lib/app_identity.h"
#include "shell/http/http_shell.h"
#if defined(ORVELI_WITH_GTK)
#include "shell/gtk/gtk_shell.h"
#endif
#if defined(_WIN32)
#include <windows.h>
#endif

namespace {

struct Options {
  bool serve = false;
  int port = 0;  // 0: the shell's usual port
  bool open_browser = false;
};

// Reads --serve, --port N and --open; returns false with a sentence on bad input.
bool parse_options(int argc, char** argv, Options& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--serve") {
      options.serve = true;
    } else if (arg == "--open") {
      options.open_browser = true;
    } else if (arg == "--port") {
      if (i + 1 >= argc) {
        error = "--port needs a number";
        return false;
      }
      char* end = nullptr;
      long port = std::strtol(argv[++i], &end, 10);
      if (!end || *end != '\0' || port < 1 || port > 65535) {
        error = std::string("--port needs a number from 1 to 65535, not ") + argv[i];
        return false;
      }
      options.port = int(port);
    } else if (arg == "--help" || arg == "-h") {
      error = "";
      return false;
    }
    // Anything else (a file path passed by an association) is left to the window.
  }
  return true;
}

#if defined(_WIN32)
// Started from the desktop, the program is the browser window alone: the console that
// Windows made for it (and for nobody else) goes away. Started from a console, it stays.
void leave_own_console() {
  DWORD processes[2];
  if (GetConsoleProcessList(processes, 2) == 1) FreeConsole();
}
#endif

}  // namespace

int main(int argc, char** argv) {
  Options options;
  std::string error;
  if (!parse_options(argc, argv, options, error)) {
    std::ostream& out = error.empty() ? std::cout : std::cerr;
    if (!error.empty()) out << "orveli: " << error << "\n";
    out << "usage: orveli            open the editor window\n"
           "       orveli --serve [--port N] [--open]\n"
           "                         serve the editor to a browser on 127.0.0.1\n";
    return error.empty() ? 0 : 2;
  }
  try {
    if (options.serve) return orveli::run_http_shell({options.port, options.open_browser});
#if defined(ORVELI_WITH_GTK)
    return orveli::run_gtk_shell(argc, argv);
#else
#if defined(_WIN32)
    leave_own_console();
#endif
    return orveli::run_http_shell({options.port, true});
#endif
  } catch (const std::exception& failure) {
    std::cerr << orveli::kStartFailure << ": " << failure.what() << "\n";
  } catch (...) {
    std::cerr << orveli::kStartFailure << "\n";
  }
  return 1;
}
