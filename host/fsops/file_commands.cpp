#include "fsops/file_commands.h"

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "fsops/entry.h"
#include "fsops/save_steps.h"
#include "path/address.h"

namespace orveli {

SaveSteps& save_steps() {
  static SaveSteps steps;
  return steps;
}

std::string partial_path(const std::string& target, const std::string& tag) {
  return target + ".qz-part-" + tag;
}

bool is_write_tag(const std::string& tag) {
  if (tag.empty() || tag.size() > 32) return false;
  for (char c : tag)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

namespace {

CommandResult stat_command(CommandContext& context) {
  std::string path = resolve_args(context);
  platform::ItemInfo info;
  platform::SysCode code = platform::stat_item(path, true, info);
  // A broken link is still something at the address.
  if (code) code = platform::stat_item(path, false, info);
  if (code) {
    if (platform::is_absent(code)) return CommandResult::null();
    fail_with(code);
  }
  bool root = context.args.at("path").empty() || path == resolve_address(context.state, context.args.at("drive").get<std::string>(), {});
  return CommandResult::json(entry_json(root ? "" : last_name_of(path), info, false));
}

// The bytes of an open file from its current position, at most `limit` of them, read as
// the answer is sent; a file that grows meanwhile is read on to its new end.
class FileReadStream final : public ByteStream {
 public:
  FileReadStream(platform::FileHandle file, uint64_t limit, uint64_t size)
      : file_(std::move(file)), left_(limit), size_(std::min(limit, size)) {}

  size_t read(char* into, size_t room) override {
    size_t wanted = size_t(std::min<uint64_t>(room, left_));
    if (wanted == 0) return 0;
    size_t got = 0;
    if (platform::SysCode code = platform::read_some(file_, into, wanted, got)) fail_with(code);
    left_ -= got;
    return got;
  }

  uint64_t size_hint() const override { return size_; }

 private:
  platform::FileHandle file_;
  uint64_t left_;
  uint64_t size_;
};

CommandResult read_command(CommandContext& context) {
  std::string path = resolve_args(context);
  platform::FileHandle file;
  if (platform::SysCode code = platform::open_file(path, platform::OpenMode::Read, file)) fail_with(code);
  platform::ItemInfo info;
  if (platform::SysCode code = platform::handle_info(file, info)) fail_with(code);
  if (info.is_dir) throw CommandFailure("Is a folder");

  const Json& limit_arg = context.args.at("limit");
  uint64_t limit = std::numeric_limits<uint64_t>::max();
  if (!limit_arg.is_null()) {
    double wanted = std::floor(limit_arg.get<double>());
    if (wanted < 1.8e19) limit = uint64_t(wanted);
  }
  return CommandResult::streamed(std::make_shared<FileReadStream>(std::move(file), limit, info.size));
}

// Milliseconds since 1970 to nanoseconds, exact for whole milliseconds; nullopt for
// times the file system cannot hold.
std::optional<int64_t> mtime_to_ns(double mtime) {
  if (!(mtime > 0) || mtime > 9.2e12) return std::nullopt;
  double seconds = std::floor(mtime / 1000);
  double rest_ms = mtime - seconds * 1000;
  return int64_t(seconds) * 1'000'000'000 + int64_t(std::llround(rest_ms * 1e6));
}

// Ends a failed write: the partial file goes, the old target stays as it was.
[[noreturn]] void abandon(platform::FileHandle& file, const std::string& partial, platform::SysCode code) {
  file.close();
  platform::remove_file(partial);
  fail_with(code);
}

// The optional `keep` of a chunk: [offset, length] of the file being replaced.
struct KeptRange {
  uint64_t offset = 0;
  uint64_t length = 0;
};

std::optional<KeptRange> kept_range(const Json& args) {
  auto it = args.find("keep");
  if (it == args.end() || it->is_null()) return std::nullopt;
  const auto whole = [](const Json& value) {
    return value.is_number() && std::isfinite(value.get<double>()) && value.get<double>() >= 0 &&
           value.get<double>() <= 9007199254740991.0 && std::floor(value.get<double>()) == value.get<double>();
  };
  if (!it->is_array() || it->size() != 2 || !whole((*it)[0]) || !whole((*it)[1]))
    throw CommandFailure("The argument keep of fs_write must be an offset and a length, two whole numbers");
  return KeptRange{uint64_t((*it)[0].get<double>()), uint64_t((*it)[1].get<double>())};
}

// Whether the target is no longer the file the page knows: `ifMtime` and `ifSize`, each
// optional, are what fs_stat answered it. The page then need not stat before writing.
bool changed_since_known(const Json& args, const platform::ItemInfo& target) {
  const auto differs = [&args](const char* name, double actual) {
    auto it = args.find(name);
    if (it == args.end() || it->is_null()) return false;
    if (!it->is_number()) throw CommandFailure(std::string("The argument ") + name + " of fs_write must be a number");
    return it->get<double>() != actual;
  };
  const bool time_differs = differs("ifMtime", whole_milliseconds(target.mtime_ns));
  return differs("ifSize", double(target.size)) || time_differs;
}

// Copies bytes of the file being replaced into the partial file unchanged, so a large
// file changed in one place need not travel whole: inside the system where it can, else
// through a buffer. A file shorter than the range has changed since the page last saw it:
// nothing is guessed, the write fails.
platform::SysCode copy_kept_range(const std::string& target, platform::FileHandle& into, KeptRange range) {
  platform::FileHandle from;
  if (platform::SysCode code = platform::open_file(target, platform::OpenMode::Read, from)) return code;
  uint64_t copied = 0;
  if (platform::SysCode code = save_steps().copy(from, range.offset, range.length, into, copied)) return code;
  if (copied == range.length) return 0;
  if (platform::SysCode code = platform::seek_to(from, range.offset + copied)) return code;
  std::vector<char> buffer(size_t(std::min<uint64_t>(range.length - copied, 1u << 20)));
  for (uint64_t left = range.length - copied; left > 0;) {
    size_t got = 0;
    if (platform::SysCode code = platform::read_some(from, buffer.data(), size_t(std::min<uint64_t>(left, buffer.size())), got)) return code;
    if (got == 0) throw CommandFailure("The file changed while it was being saved");
    if (platform::SysCode code = platform::write_all(into, buffer.data(), got)) return code;
    left -= got;
  }
  return 0;
}

// One chunk of a file write. The partial file lives beside the file the target names
// (through a link, so the link survives the save); a chunk that names what the page knows
// of the target is refused when the target has changed. The last chunk flushes it, gives it
// the chosen time, renames it over the target in one step and answers the new file's
// entry (null when it cannot be read), which spares the page a stat of its own. A chunk
// may first take a range of the file it replaces (`keep`), then its own bytes.
CommandResult write_command(CommandContext& context) {
  const Json& args = context.args;
  const auto names = args.at("path").get<std::vector<std::string>>();
  if (names.empty()) throw CommandFailure("Invalid path");
  const std::string drive = args.at("drive").get<std::string>();
  std::string resolved = resolve_address(context.state, drive, names);
  const std::string tag = args.at("tag").get<std::string>();
  if (!is_write_tag(tag)) throw CommandFailure("Bad write tag");

  std::string target = platform::write_target(resolved);
  platform::ItemInfo existing;
  bool exists = platform::stat_item(target, true, existing) == 0;
  if (exists && existing.is_dir) throw CommandFailure("A folder with this name exists");
  // A file that is gone is no change worth asking about: the write makes it again.
  if (exists && changed_since_known(args, existing)) throw CommandFailure("The file was changed by another program");
  if (resolved == resolve_address(context.state, drive, {})) throw CommandFailure("Invalid path");
  std::string parent = parent_of(target);
  if (parent.empty()) throw CommandFailure("Invalid path");
  if (platform::SysCode code = create_folders(parent)) fail_with(code);

  const bool append = args.at("append").get<bool>();
  const bool last = args.at("last").get<bool>();
  const std::optional<KeptRange> keep = kept_range(args);
  if (keep && !exists) throw CommandFailure("The file changed while it was being saved");
  SaveSteps& steps = save_steps();
  std::string partial = partial_path(target, tag);
  platform::FileHandle file;
  if (platform::SysCode code = steps.open(partial, append ? platform::OpenMode::WriteAppend : platform::OpenMode::WriteNew, file)) {
    platform::remove_file(partial);
    fail_with(code);
  }
  // Before any byte is written, the partial file takes the rights (and owner) of the file
  // it will replace, so a private file never becomes readable by others, not even for
  // the length of the save. The owner keeps writing it until the last chunk.
  if (!append && exists) platform::copy_access(target, file, true);
  if (keep) {
    try {
      if (platform::SysCode code = copy_kept_range(target, file, *keep)) abandon(file, partial, code);
    } catch (const CommandFailure&) {
      file.close();
      platform::remove_file(partial);
      throw;
    }
  }
  if (platform::SysCode code = steps.write(file, context.body.data(), context.body.size())) abandon(file, partial, code);
  if (!last) {
    // Some file systems only report a failed write when the file is closed.
    if (platform::SysCode code = file.close()) abandon(file, partial, code);
    return CommandResult::null();
  }

  // A target marked read-only is not replaced behind its owner's back.
  platform::ItemInfo current;
  if (platform::stat_item(target, true, current) == 0 && current.read_only && !current.is_dir)
  {
    file.close();
    platform::remove_file(partial);
    throw CommandFailure("Access denied");
  }
  // The data must be on the disk before the rename makes it the only copy.
  if (platform::SysCode code = steps.flush(file)) abandon(file, partial, code);
  if (platform::SysCode code = file.close()) abandon(file, partial, code);
  if (auto ns = mtime_to_ns(args.at("mtime").get<double>())) platform::set_times(partial, nullptr, *ns);
  if (platform::SysCode code = steps.rename(partial, target)) {
    platform::remove_file(partial);
    fail_with(code);
  }
  // Makes the rename itself survive a power cut; the new file is in place either way.
  platform::flush_folder(parent);
  platform::ItemInfo written;
  if (platform::stat_item(target, true, written) != 0) return CommandResult::null();
  return CommandResult::json(entry_json(names.back(), written, false));
}

CommandResult abort_write_command(CommandContext& context) {
  std::string resolved = resolve_args(context);
  const std::string tag = context.args.at("tag").get<std::string>();
  bool acceptable = !tag.empty();
  for (char c : tag)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) acceptable = false;
  std::string root = resolve_address(context.state, context.args.at("drive").get<std::string>(), {});
  if (!acceptable || resolved == root) return CommandResult::null();
  // Whatever is left of the partial file goes; that nothing was written is no failure.
  platform::remove_file(partial_path(platform::write_target(resolved), tag));
  return CommandResult::null();
}

}  // namespace

void add_file_commands(CommandTable& table) {
  const ArgSpec drive{"drive", ArgType::Text};
  const ArgSpec path{"path", ArgType::TextList};
  table.add(Command{"fs_stat", RunMode::Pooled, ArgSource::JsonBody, {drive, path}, stat_command});
  table.add(Command{"fs_read", RunMode::Pooled, ArgSource::JsonBody, {drive, path, {"limit", ArgType::NumberOrNull}},
                    read_command});
  table.add(Command{"fs_write", RunMode::Pooled, ArgSource::QzHeader,
                    {drive, path, {"tag", ArgType::Text}, {"append", ArgType::Bool}, {"last", ArgType::Bool},
                     {"mtime", ArgType::Number}},
                    write_command});
  table.add(Command{"fs_abort_write", RunMode::Pooled, ArgSource::JsonBody, {drive, path, {"tag", ArgType::Text}},
                    abort_write_command});
}

}  // namespace orveli
