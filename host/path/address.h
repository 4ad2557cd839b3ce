#pragma once
// Path addresses: a drive letter and the names below its root. A raw path crosses the
// bridge only as the answer of fs_abs and the argument of fs_locate.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/app_state.h"
#include "lib/command.h"
#include "lib/command_table.h"
#include "path/path_rules.h"

namespace orveli {

struct Address {
  std::string drive;
  std::vector<std::string> path;
};

// "c" -> "C"; anything that is not one letter A-Z fails with "Bad drive".
std::string normalise_drive_letter(std::string_view drive);

// Appends the checked names to a root under the given rules. A name that is empty, "..",
// or holds NUL or a forbidden character fails with "Invalid name: " + name; "." is skipped.
std::string join_address(const std::string& root, const std::vector<std::string>& names, const PathRules& rules);

// Finds the drive whose root starts the text (longest root wins) and the ordinary names
// after it; nullopt when no drive matches.
std::optional<Address> match_drive(std::string_view text, const std::map<std::string, std::string>& drives,
                                   const PathRules& rules);

// drive + path -> absolute path, consulting (and refilling) the drive table.
std::string resolve_address(AppState& state, std::string_view drive, const std::vector<std::string>& path);

// Absolute path -> address; fails with text + " is not on a known drive.".
Address locate_path(AppState& state, std::string_view text);

// resolve_address of a command's `drive` and `path` arguments.
std::string resolve_args(const CommandContext& context, const char* drive_key = "drive", const char* path_key = "path");

Json address_json(const Address& address);

// fs_abs and fs_locate.
void add_path_commands(CommandTable& table);

}  // namespace orveli
