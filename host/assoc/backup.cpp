/*
 * Keeps the earlier handlers of file extensions in one JSON file. backup_location picks the path
 * from environment variables, and loading and saving take that optional path as it is. Loading
 * turns every problem into an empty backup, while saving reports the first failure as a sentence.
 * A save makes the folders, writes the whole text to a partial file beside the target and renames
 * it into place.
 */
#include "assoc/backup.h"

#include <string>

#include "platform/platform.h"

namespace orveli {
namespace {

#ifdef _WIN32
constexpr char kSeparator = '\\';
bool is_separator(char c) { return c == '\\' || c == '/'; }
#else
constexpr char kSeparator = '/';
bool is_separator(char c) { return c == '/'; }
#endif

// The system's text for a failure, with its number, as the user sees it in the message.
std::string os_error_text(platform::SysCode code) {
  return platform::system_message(code) + " (os error " + std::to_string(code) + ")";
}

// The folder part of a path; "" when it names no folder.
std::string parent_of(const std::string& path) {
  // The first loop drops the last name, the second the separators before it: "/a/b.json" is cut to
  // "/a/" and then to "/a". The second stops at one character, so "/b.json" gives "/" and not "",
  // while "b.json" gives "".
  size_t end = path.size();
  while (end > 0 && !is_separator(path[end - 1])) --end;
  while (end > 1 && is_separator(path[end - 1])) --end;
  return path.substr(0, end);
}

bool is_folder(const std::string& path) {
  platform::ItemInfo info;
  return platform::stat_item(path, true, info) == 0 && info.is_dir;
}

// Creates `folder` and any missing folders above it; 0 or the first failure's code.
platform::SysCode make_folders(const std::string& folder) {
  if (folder.empty() || is_folder(folder)) return 0;
  const std::string parent = parent_of(folder);
  // The parent of "/" is "/" again; without the comparison the recursion would not end there.
  if (!parent.empty() && parent != folder) {
    if (platform::SysCode code = make_folders(parent)) return code;
  }
  platform::SysCode code = platform::create_folder(folder);
  // Another writer may have made it in the meantime.
  return code != 0 && is_folder(folder) ? 0 : code;
}

Json optional_text(const std::optional<std::string>& text) {
  return text ? Json(*text) : Json(nullptr);
}

// Reads a text-or-null member; false when it has another type.
bool read_optional_text(const Json& object, const char* name, std::optional<std::string>& out) {
  // An absent member counts as null and leaves `out` untouched, so the caller's nullopt stands.
  auto it = object.find(name);
  if (it == object.end() || it->is_null()) return true;
  if (!it->is_string()) return false;
  out = it->get<std::string>();
  return true;
}

std::optional<Original> original_from_json(const Json& value) {
  if (!value.is_object()) return std::nullopt;
  Original original;
  if (!read_optional_text(value, "prog_id", original.prog_id)) return std::nullopt;
  if (!read_optional_text(value, "handler_name", original.handler_name)) return std::nullopt;
  // Unlike the two texts, these members are required. The time must be a whole number that is not
  // negative: -5 or 1.5 refuses the entry.
  auto had_value = value.find("had_value");
  auto captured_at = value.find("captured_at");
  if (had_value == value.end() || !had_value->is_boolean()) return std::nullopt;
  if (captured_at == value.end() || !captured_at->is_number_unsigned()) return std::nullopt;
  original.had_value = had_value->get<bool>();
  original.captured_at = captured_at->get<uint64_t>();
  return original;
}

}  // namespace

std::optional<std::string> backup_location(const VariableLookup& variable) {
  if (auto exact = variable("ORVELI_ASSOC_BACKUP_FILE"); exact && !exact->empty()) return exact;
  auto app_data = variable("APPDATA");
#if !defined(_WIN32)
  // The user's configuration folder stands in for the roaming application data.
  if (!app_data || app_data->empty()) {
    auto config = variable("XDG_CONFIG_HOME");
    // A relative folder would depend on the working directory, so it is passed over:
    // XDG_CONFIG_HOME=conf with HOME=/home/u leads to /home/u/.config.
    if (config && !config->empty() && config->front() == '/') app_data = config;
    else if (auto home = variable("HOME"); home && !home->empty() && home->front() == '/') app_data = *home + "/.config";
  }
#endif
  if (!app_data || app_data->empty()) return std::nullopt;
  std::string folder = *app_data;
  // Avoids a doubled separator: "/x" and "/x/" both give "/x/orveli/file-associations.json".
  if (!is_separator(folder.back())) folder.push_back(kSeparator);
  return folder + "orveli" + kSeparator + "file-associations.json";
}

Json backup_to_json(const Backup& backup) {
  Json associations = Json::object();
  for (const auto& [ext, original] : backup.associations) {
    associations[ext] = Json{{"prog_id", optional_text(original.prog_id)},
                             {"had_value", original.had_value},
                             {"handler_name", optional_text(original.handler_name)},
                             {"captured_at", original.captured_at}};
  }
  return Json{{"associations", associations}};
}

std::optional<Backup> backup_from_text(const std::string& text) {
  // The last argument turns parse exceptions off; malformed text comes back as a discarded value
  // instead.
  Json root = Json::parse(text, nullptr, false);
  if (root.is_discarded() || !root.is_object()) return std::nullopt;
  auto associations = root.find("associations");
  if (associations == root.end() || !associations->is_object()) return std::nullopt;
  Backup backup;
  for (const auto& [ext, value] : associations->items()) {
    auto original = original_from_json(value);
    // One malformed entry rejects the whole text, so a caller does not get a backup with entries
    // silently left out.
    if (!original) return std::nullopt;
    backup.associations[ext] = *original;
  }
  return backup;
}

Backup load_backup(const std::optional<std::string>& location) {
  if (!location) return {};
  platform::FileHandle file;
  if (platform::open_file(*location, platform::OpenMode::Read, file) != 0) return {};
  std::string text;
  char buffer[16384];
  for (;;) {
    size_t got = 0;
    // An error midway drops what was read so far, rather than parsing a cut-off text.
    if (platform::read_some(file, buffer, sizeof buffer, got) != 0) return {};
    // A successful read of no bytes marks the end of the file.
    if (got == 0) break;
    text.append(buffer, got);
  }
  return backup_from_text(text).value_or(Backup{});
}

std::optional<std::string> save_backup(const std::optional<std::string>& location, const Backup& backup) {
  if (!location) return "Cannot find a folder to store the backup.";
  const std::string& path = *location;
  const auto failed = [](platform::SysCode code) { return "Cannot store the backup: " + os_error_text(code); };
  if (platform::SysCode code = make_folders(parent_of(path))) return failed(code);

  const std::string text = backup_to_json(backup).dump(2) + "\n";
  const std::string partial = path + ".part";
  platform::FileHandle file;
  // From here each step runs only while `code` is 0, so it keeps the first failure and the later
  // steps are skipped.
  platform::SysCode code = platform::open_file(partial, platform::OpenMode::WriteNew, file);
  if (code == 0) code = platform::write_all(file, text.data(), text.size());
  if (code == 0) code = platform::flush_file(file);
  // The file is closed even after a failed write, and before the rename, which Windows can refuse
  // for an open file. A close error counts only when nothing failed earlier.
  if (platform::SysCode closed = file.is_open() ? file.close() : 0; code == 0) code = closed;
  if (code == 0) code = platform::rename_replace(partial, path);
  if (code != 0) {
    // Reached with the target not replaced, so only the partial file is cleared away.
    platform::remove_file(partial);
    return failed(code);
  }
  return std::nullopt;
}

}  // namespace orveli
