#include "fsops/folder_commands.h"

#include "fsops/entry.h"
#include "fsops/partial_files.h"
#include "path/address.h"

namespace orveli {

namespace {

CommandResult list_command(CommandContext& context) {
  std::string folder = resolve_args(context);
  std::vector<platform::ListedItem> items;
  if (platform::SysCode code = platform::list_folder(folder, true, items)) fail_with(code);
  Json entries = Json::array();
  for (const platform::ListedItem& item : items) {
    if (!item.readable) continue;  // an item that cannot be read is left out, not fatal
    // A save under way is no file of the user's; one left by an ended process is shown.
    if (!item.info.is_dir && is_partial_in_progress(item.name)) continue;
    if (item.info.is_link) {
      // A link describes its target when that can be read, else itself (a broken link
      // is then a file of the link's own size).
      entries.push_back(entry_json(item.name, item.target_readable ? item.target : item.info, true));
    } else {
      entries.push_back(entry_json(item.name, item.info, false));
    }
  }
  return CommandResult::json(std::move(entries));
}

CommandResult space_command(CommandContext& context) {
  std::string folder = resolve_args(context);
  uint64_t total = 0;
  uint64_t free = 0;
  if (platform::SysCode code = platform::disk_space(folder, total, free)) fail_with(code);
  Json space = Json::object();
  space["total"] = total;
  space["free"] = free;
  return CommandResult::json(std::move(space));
}

CommandResult mkdir_command(CommandContext& context) {
  std::string folder = resolve_args(context);
  if (platform::SysCode code = create_folders(folder)) fail_with(code);
  return CommandResult::null();
}

CommandResult remove_command(CommandContext& context) {
  const std::string drive = context.args.at("drive").get<std::string>();
  std::string path = resolve_args(context);
  if (context.args.at("path").empty() || path == resolve_address(context.state, drive, {}))
    throw CommandFailure("Refusing to delete a drive root");

  if (context.args.at("trash").get<bool>()) {
    if (auto failure = platform::move_to_trash(path))
      throw CommandFailure("Cannot move to the recycle bin: " + *failure + ". Use Shift+Delete to delete permanently.");
    return CommandResult::null();
  }

  platform::ItemInfo info;
  if (platform::SysCode code = platform::stat_item(path, false, info)) fail_with(code);
  if (!info.is_dir) {
    // A file or a link (the link itself, never what it points to).
    platform::SysCode code = platform::remove_file(path);
    if (code && platform::is_access_denied(code) && info.read_only) {
      if (platform::SysCode cleared = platform::clear_read_only(path)) fail_with(cleared);
      code = platform::remove_file(path);
    }
    if (code) fail_with(code);
    return CommandResult::null();
  }
  // A refused tree is opened up once (read-only marks cleared, links not entered) and
  // deleted again; whatever was deleted before a final failure stays deleted.
  platform::SysCode code = platform::remove_tree(path);
  if (code && platform::is_access_denied(code)) {
    platform::clear_read_only_tree(path);
    code = platform::remove_tree(path);
  }
  if (code) fail_with(code);
  return CommandResult::null();
}

CommandResult rename_command(CommandContext& context) {
  if (context.args.at("fp").empty() || context.args.at("tp").empty()) throw CommandFailure("Invalid path");
  std::string from = resolve_args(context, "fd", "fp");
  std::string to = resolve_args(context, "td", "tp");
  if (platform::SysCode code = create_folders(parent_of(to))) fail_with(code);
  platform::SysCode code = platform::rename_replace(from, to);
  // Across volumes the caller copies and deletes instead.
  if (platform::is_cross_volume(code)) return CommandResult::json(false);
  if (code) fail_with(code);
  return CommandResult::json(true);
}

}  // namespace

void add_folder_commands(CommandTable& table) {
  const ArgSpec drive{"drive", ArgType::Text};
  const ArgSpec path{"path", ArgType::TextList};
  table.add(Command{"fs_list", RunMode::Pooled, ArgSource::JsonBody, {drive, path}, list_command});
  table.add(Command{"fs_space", RunMode::Pooled, ArgSource::JsonBody, {drive, path}, space_command});
  table.add(Command{"fs_mkdir", RunMode::Pooled, ArgSource::JsonBody, {drive, path}, mkdir_command});
  table.add(Command{"fs_remove", RunMode::Pooled, ArgSource::JsonBody, {drive, path, {"trash", ArgType::Bool}},
                    remove_command});
  table.add(Command{"fs_rename", RunMode::Pooled, ArgSource::JsonBody,
                    {{"fd", ArgType::Text}, {"fp", ArgType::TextList}, {"td", ArgType::Text}, {"tp", ArgType::TextList}},
                    rename_command});
}

}  // namespace orveli
