#pragma once
// The backup of the handlers that extensions had before the editor took them: where the
// file lives, and its reading and writing. One JSON object {"associations": {ext: Original}},
// sorted by extension, written indented by two spaces.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "lib/json.h"

namespace orveli {

// What opened one extension before the editor took it.
struct Original {
  std::optional<std::string> prog_id;       // nullopt: no handler was set
  bool had_value = false;                   // Software\Classes\.ext had a default value
  std::optional<std::string> handler_name;  // that handler's readable name then
  uint64_t captured_at = 0;                 // milliseconds since 1970-01-01 UTC
};

// Normalised extension to its first recorded original, in sorted order.
struct Backup {
  std::map<std::string, Original> associations;
};

// Looks up an environment variable; nullopt when it is not set.
using VariableLookup = std::function<std::optional<std::string>(const std::string&)>;

// The backup file's full path: ORVELI_ASSOC_BACKUP_FILE when set (and not empty), else
// APPDATA, "orveli", "file-associations.json" (elsewhere than Windows, without APPDATA: the
// configuration folder, XDG_CONFIG_HOME or HOME/.config, in its place); nullopt when none is set.
std::optional<std::string> backup_location(const VariableLookup& variable);

// The backup as JSON, members in the file's order.
Json backup_to_json(const Backup& backup);

// The backup in `text`; nullopt when it is not JSON of the backup's shape.
std::optional<Backup> backup_from_text(const std::string& text);

// The backup at `location`: a missing location, a missing or unreadable file, or one that
// does not parse, all read as an empty backup.
Backup load_backup(const std::optional<std::string>& location);

// Writes the whole backup to `location`, creating the missing folders above it. The new
// text goes to a partial file that is renamed over the old one, so a failed write leaves
// the earlier backup whole. Answers nullopt, or the sentence of the failure.
std::optional<std::string> save_backup(const std::optional<std::string>& location, const Backup& backup);

}  // namespace orveli
