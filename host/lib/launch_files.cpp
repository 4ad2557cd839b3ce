#include "lib/launch_files.h"

#include <filesystem>
#include <system_error>

#include "path/address.h"
#include "platform/platform.h"

#if defined(_WIN32)
#include "platform/win32/wide.h"
#endif

namespace orveli {

std::vector<std::string> file_arguments(const std::vector<std::string>& args) {
  std::vector<std::string> files;
  bool options = true;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (options && arg == "--") {
      options = false;
    } else if (options && arg == "--port") {
      ++i;  // its number
    } else if (options && arg.size() > 1 && arg[0] == '-') {
      // An option (ours or the toolkit's); "-" alone is a file name like any other.
    } else if (!arg.empty()) {
      files.push_back(arg);
    }
  }
  return files;
}

std::string absolute_launch_path(const std::string& argument, const std::string& working_folder) {
#if defined(_WIN32)
  namespace fs = std::filesystem;
  // A network path (\\server\share\...) is absolute; the library's path type does not
  // know its root name, so it is only tidied here.
  auto separator = [](char c) { return c == '\\' || c == '/'; };
  if (argument.size() > 2 && separator(argument[0]) && separator(argument[1])) {
    std::string text = argument;
    for (char& c : text)
      if (c == '/') c = '\\';
    while (text.size() > 2 && text.back() == '\\') text.pop_back();
    return text;
  }
  fs::path path(win32::widen(argument));
  // "C:notes.txt" and "\notes.txt" are relative too, to a drive's folder or root.
  if (!path.is_absolute()) {
    fs::path base(win32::widen(working_folder));
    if (path.has_root_name() || path.has_root_directory()) {
      std::error_code ec;
      fs::path full = fs::absolute(path, ec);
      path = ec ? base / path.relative_path() : full;
    } else {
      path = base / path;
    }
  }
  std::wstring text = path.lexically_normal().wstring();
  while (text.size() > 3 && (text.back() == L'\\' || text.back() == L'/')) text.pop_back();
  return win32::narrow(text);
#else
  std::filesystem::path path(argument);
  if (!path.is_absolute()) path = std::filesystem::path(working_folder) / path;
  std::string text = path.lexically_normal().string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
#endif
}

std::string working_folder() {
  std::error_code ec;
  auto folder = std::filesystem::current_path(ec);
  if (ec) return {};
#if defined(_WIN32)
  return win32::narrow(folder.wstring());
#else
  return folder.string();
#endif
}

void LaunchInbox::add(const std::vector<std::string>& paths) {
  if (paths.empty()) return;
  ProgressSender nudge;
  {
    std::lock_guard guard(lock_);
    waiting_.insert(waiting_.end(), paths.begin(), paths.end());
    nudge = nudge_;
  }
  if (nudge) nudge(Json::object({{"waiting", true}}));
}

std::vector<std::string> LaunchInbox::take() {
  std::lock_guard guard(lock_);
  return std::exchange(waiting_, {});
}

void LaunchInbox::listen(ProgressSender nudge) {
  std::lock_guard guard(lock_);
  nudge_ = std::move(nudge);
}

Json describe_launch_path(AppState& state, const std::string& path) {
  platform::ItemInfo info;
  platform::SysCode code = platform::stat_item(path, true, info);
  const char* kind = code != 0 ? "missing" : info.is_dir ? "folder" : "file";
  Json item = Json::object();
  item["path"] = path;
  item["kind"] = kind;
  item["drive"] = nullptr;
  item["folder"] = Json::array();
  item["name"] = "";
  try {
    Address address = locate_path(state, path);
    item["drive"] = address.drive;
    // A folder is shown itself; a file (or the file to make) by its folder and name.
    if (!info.is_dir || code != 0) {
      if (address.path.empty()) {
        item["drive"] = nullptr;  // a drive's root is no file
      } else {
        item["name"] = address.path.back();
        address.path.pop_back();
      }
    }
    item["folder"] = address.path;
  } catch (const CommandFailure&) {
    // Not on a known drive: the page says so.
  }
  return item;
}

void add_launch_commands(CommandTable& table, LaunchInbox& inbox) {
  table.add(Command{"shell_take_files", RunMode::Sync, ArgSource::JsonBody, {{"progress", ArgType::Unsigned32}},
                    [&inbox](CommandContext& context) {
                      inbox.listen(context.progress);
                      Json items = Json::array();
                      for (const std::string& path : inbox.take()) items.push_back(describe_launch_path(context.state, path));
                      return CommandResult::json(std::move(items));
                    }});
}

}  // namespace orveli
