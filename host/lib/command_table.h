#pragma once
// The table of native commands by name, and the argument check that runs before any
// command: a missing or mistyped argument is refused with a sentence naming both.
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "lib/command.h"

namespace orveli {

class CommandTable {
 public:
  // Adds or replaces a command (a shell replaces the window operations it can do).
  void add(Command command);
  const Command* find(std::string_view name) const;

 private:
  std::map<std::string, Command, std::less<>> commands_;
};

// The arguments of one request, parsed and checked, or the sentence that refuses it.
struct CheckedArgs {
  Json args;
  std::optional<std::string> refusal;
};

// Parses the JSON body (or, for ArgSource::QzHeader, the percent-encoded header value)
// and checks every declared argument. Extra members are ignored.
CheckedArgs check_arguments(const Command& command, std::string_view json_body, std::string_view qz_header);

// Decodes a percent-encoded URI component; nullopt when an escape is malformed.
std::optional<std::string> percent_decode(std::string_view text);

// Builds the full table of the program: every module's commands.
CommandTable build_command_table();

}  // namespace orveli
