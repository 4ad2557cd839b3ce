#pragma once
// What the host asks of the operating system. Common code (argument checks, wording,
// path addressing, long-operation loops) lives above this layer; exactly one
// implementation (posix/ or win32/) is compiled.
#include <optional>
#include <string>
#include <vector>

#include "path/path_rules.h"

namespace orveli {

struct Drive {
  std::string id;     // the letter, upper case
  std::string root;   // "C:\" on Windows, a folder such as "/" on Linux
  std::string label;  // volume label, "" when none was read
  std::string kind;   // "removable", "fixed", "network", "cdrom" or "ram"
};

namespace platform {

// How this system spells paths: separators, case, characters a name may not hold.
const PathRules& path_rules();

// The drives the system knows now, in letter order.
std::vector<Drive> list_drives();

// The root of a drive that is not in the table but may exist (mounted since the last
// enumeration), or nullopt.
std::optional<std::string> probe_drive_root(const std::string& letter);

// The user's profile (home) folder as an absolute path.
std::optional<std::string> home_folder();

// The user's name: USERNAME, else USER, else "".
std::string user_name();

// The running executable's full path, or the reason it cannot be had.
struct ExecutablePath {
  std::optional<std::string> path;
  std::string error;
};
ExecutablePath executable_path();

// The system's own message for an error number of this platform (errno or a Win32 code),
// trailing white space removed.
std::string system_message(int code);

}  // namespace platform
}  // namespace orveli
