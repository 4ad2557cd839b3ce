/*
 * Lists the system's drives, stores their id-to-root mapping in the shared AppState and builds the
 * fs_info answer. Each fs_info call runs native_info, which refills that table before it resolves
 * the home folder, because locate_path works with the same state.
 */
#include "drives/drives.h"

#include <map>

#include "lib/app_identity.h"
#include "path/address.h"

namespace orveli {

std::vector<Drive> enumerate_drives(AppState& state) {
  std::vector<Drive> drives = platform::list_drives();
  std::map<std::string, std::string> table;
  // If two drives had the same id, the later root would win here, while the returned list would
  // keep both.
  for (const Drive& drive : drives) table[drive.id] = drive.root;
  state.set_drives(std::move(table));
  return drives;
}

Json drive_json(const Drive& drive) {
  Json json = Json::object();
  json["id"] = drive.id;
  json["root"] = drive.root;
  json["label"] = drive.label;
  json["kind"] = drive.kind;
  return json;
}

Json native_info(AppState& state) {
  Json info = Json::object();
#if defined(_WIN32)
  info["platform"] = "windows";
#else
  info["platform"] = "linux";
#endif
  Json drives = Json::array();
  for (const Drive& drive : enumerate_drives(state)) drives.push_back(drive_json(drive));
  info["drives"] = std::move(drives);
  info["home"] = nullptr;
  if (auto home = platform::home_folder()) {
    try {
      info["home"] = address_json(locate_path(state, *home));
    } catch (const CommandFailure&) {
      // A home folder on no known drive is reported as none.
    }
  }
  info["user"] = platform::user_name();
  // Built as a one-character string so that the answer holds text, not a character code.
  info["sep"] = std::string(1, platform::path_rules().sep);
  info["version"] = kVersion;
  return info;
}

void add_drive_commands(CommandTable& table) {
  table.add(Command{"fs_info", RunMode::Pooled, ArgSource::JsonBody, {},
                    [](CommandContext& context) { return CommandResult::json(native_info(context.state)); }});
}

}  // namespace orveli
