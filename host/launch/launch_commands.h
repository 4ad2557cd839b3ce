#pragma once
// Handing work to other programs: sys_open, sys_run, sys_terminal and sys_open_url.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "lib/command_table.h"

namespace orveli {

// The platform's launchers, gathered so tests can watch what would be started without
// starting it. Each answers nullopt once started, or the system's failure text.
struct Launchers {
  std::function<std::optional<std::string>(const std::string&)> open_default;
  std::function<std::optional<std::string>(const std::string&, const std::string&)> run_line;
  std::function<std::optional<std::string>(const std::string&)> terminal;
};

// The launchers in force; tests replace members and put the defaults back afterwards.
Launchers& launchers();

// An address that may be handed to the browser: "http://" or "https://" (exact case),
// valid UTF-8 with no white space of any kind, no control character (NUL, C0, DEL, C1)
// and no double quote.
bool is_openable_url(std::string_view url);

void add_launch_commands(CommandTable& table);

}  // namespace orveli
