#include "fsops/file_commands.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "fsops/entry.h"
#include "fsops/operations.h"
#include "fsops/partial_files.h"
#include "fsops/save_steps.h"
#include "fsops/write_registry.h"
#include "path/address.h"

namespace orveli {

SaveSteps& save_steps() {
  static SaveSteps steps;
  return steps;
}

bool is_write_tag(const std::string& tag) {
  if (tag.empty() || tag.size() > 32) return false;
  for (char c : tag)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

namespace {

constexpr const char* kChanged = "The file changed while it was being saved";
constexpr const char* kPartialLost = "The partial file of this save is gone or was replaced; the file was left as it was";
// The most one read answers: more than the page can hold as text, and a stop for a file that
// never ends.
constexpr uint64_t kReadBound = 2ull << 30;
constexpr const char* kTooLarge = "The file is larger than 2 GiB, the most one read takes";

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
  Json entry = entry_json(root ? "" : last_name_of(path), info, false);
  if (std::string id = identity_of(info); !id.empty()) entry["id"] = id;
  return CommandResult::json(std::move(entry));
}

// The bytes of an open file from its current position, at most `limit` of them, read as
// the answer is sent; a file that grows meanwhile is read on to its new end, but never past
// the bound of one read: a reader that asked for more is refused rather than cut short.
class FileReadStream final : public ByteStream {
 public:
  FileReadStream(platform::FileHandle file, uint64_t limit, uint64_t size, CancelFlag cancelled)
      : file_(std::move(file)),
        left_(std::min(limit, kReadBound)),
        size_(std::min({limit, size, kReadBound})),
        capped_(limit > kReadBound),
        cancelled_(std::move(cancelled)) {}

  size_t read(char* into, size_t room) override {
    throw_if_cancelled(cancelled_);
    size_t wanted = size_t(std::min<uint64_t>(room, left_));
    if (wanted == 0) {
      if (!capped_) return 0;
      capped_ = false;
      char probe = 0;
      size_t got = 0;
      if (platform::SysCode code = platform::read_some(file_, &probe, 1, got)) fail_with(code);
      if (got > 0) throw CommandFailure(kTooLarge);
      return 0;
    }
    size_t got = 0;
    if (platform::SysCode code = platform::read_some(file_, into, wanted, got)) fail_with(code);
    left_ -= got;
    offset_ += got;
    return got;
  }

  std::optional<size_t> move_into(platform::FileHandle& into, size_t room) override {
    throw_if_cancelled(cancelled_);
    size_t wanted = size_t(std::min<uint64_t>(room, left_));
    // The bound's probe, and a system that cannot copy, go the reading way.
    if (wanted == 0) return capped_ ? std::nullopt : std::optional<size_t>(0);
    uint64_t copied = 0;
    if (platform::SysCode code = platform::copy_in_system(file_, offset_, wanted, into, copied)) fail_with(code);
    if (copied == 0) return std::nullopt;
    left_ -= copied;
    offset_ += copied;
    if (platform::SysCode code = platform::seek_to(file_, offset_)) fail_with(code);
    return size_t(copied);
  }

  uint64_t size_hint() const override { return size_; }

 private:
  platform::FileHandle file_;
  uint64_t left_;
  uint64_t offset_ = 0;  // the file is read from its start
  uint64_t size_;
  bool capped_;
  CancelFlag cancelled_;
};

// The optional operation number of a read, whose cancel stops it.
CancelFlag read_cancel_flag(CommandContext& context) {
  auto it = context.args.find("op");
  if (it == context.args.end() || it->is_null()) return nullptr;
  if (!it->is_number_unsigned() || it->get<uint64_t>() > 0xFFFFFFFFu)
    throw CommandFailure("The argument op of fs_read must be a whole number from 0 to 4294967295");
  return context.state.cancel_flag(it->get<uint32_t>());
}

CommandResult read_command(CommandContext& context) {
  std::string path = resolve_args(context);
  CancelFlag cancelled = read_cancel_flag(context);
  platform::FileHandle file;
  if (platform::SysCode code = platform::open_file(path, platform::OpenMode::Read, file)) fail_to_open(path, code);
  platform::ItemInfo info;
  if (platform::SysCode code = platform::handle_info(file, info)) fail_with(code);
  if (info.is_dir) throw CommandFailure("Is a folder");
  // Opened without waiting, and never read: a pipe or a device may never end.
  if (info.special) throw CommandFailure(kNotAFile);

  const Json& limit_arg = context.args.at("limit");
  uint64_t limit = std::numeric_limits<uint64_t>::max();
  if (!limit_arg.is_null()) {
    double wanted = std::floor(limit_arg.get<double>());
    if (wanted < 1.8e19) limit = uint64_t(wanted);
  }
  if (limit > kReadBound && info.size > kReadBound) throw CommandFailure(kTooLarge);
  return CommandResult::streamed(std::make_shared<FileReadStream>(std::move(file), limit, info.size, std::move(cancelled)));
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

// Writes a chunk's bytes at the file's position. A body held in a file is copied from it by
// the system, so its bytes need not be mapped into this process (on some machines every page
// first mapped costs more than the copy); what the system cannot copy is written from memory.
platform::SysCode write_body(SaveSteps& steps, platform::FileHandle& file, std::string_view body, const HeldBody* held) {
  if (!held) return steps.write(file, body.data(), body.size());
  const size_t size = held->size();
  uint64_t copied = 0;
  if (platform::FileHandle* from = held->file(); from && size > 0)
    if (platform::SysCode code = steps.copy(*from, 0, size, file, copied)) return code;
  if (copied >= size) return 0;
  std::string_view rest = held->bytes().substr(size_t(copied));
  return steps.write(file, rest.data(), rest.size());
}

// The write's hold on its partial file in the registry: given back with what the file now is
// after a chunk that goes on, dropped when the write ends in any way.
class PartialClaim {
 public:
  explicit PartialClaim(std::string partial) : partial_(std::move(partial)) {}
  ~PartialClaim() {
    if (!released_) write_registry().forget(partial_);
  }
  PartialClaim(const PartialClaim&) = delete;
  PartialClaim& operator=(const PartialClaim&) = delete;
  void release(const PartialRecord& record) {
    write_registry().release(partial_, record);
    released_ = true;
  }

 private:
  std::string partial_;
  bool released_ = false;
};

PartialRecord record_of(const platform::ItemInfo& info) {
  return PartialRecord{info.device, info.inode, info.size};
}

bool same_file(const platform::ItemInfo& a, const platform::ItemInfo& b) {
  return a.device == b.device && a.inode == b.inode;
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

// The optional `ifId` of a chunk: the `id` fs_stat or the last write answered of the target.
std::optional<std::string> known_identity(const Json& args) {
  auto it = args.find("ifId");
  if (it == args.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) throw CommandFailure("The argument ifId of fs_write must be a text");
  return it->get<std::string>();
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

// Copies `range` of `from` to the end of `into`: inside the system where it can, the rest
// through a buffer. A source that ends before the range does has changed.
platform::SysCode copy_range(platform::FileHandle& from, platform::FileHandle& into, KeptRange range) {
  uint64_t copied = 0;
  if (platform::SysCode code = save_steps().copy(from, range.offset, range.length, into, copied)) return code;
  if (copied == range.length) return 0;
  if (platform::SysCode code = platform::seek_to(from, range.offset + copied)) return code;
  std::vector<char> buffer(size_t(std::min<uint64_t>(range.length - copied, 1u << 20)));
  for (uint64_t left = range.length - copied; left > 0;) {
    size_t got = 0;
    if (platform::SysCode code = platform::read_some(from, buffer.data(), size_t(std::min<uint64_t>(left, buffer.size())), got)) return code;
    if (got == 0) throw CommandFailure(kChanged);
    if (platform::SysCode code = platform::write_all(into, buffer.data(), got)) return code;
    left -= got;
  }
  return 0;
}

// Copies bytes of the file being replaced into the partial file unchanged, so a large
// file changed in one place need not travel whole: inside the system where it can, else
// through a buffer. A file shorter than the range has changed since the page last saw it:
// nothing is guessed, the write fails. With `known`, the file must be the very one the page
// read (same file, unchanged since), before the copy and after it.
platform::SysCode copy_kept_range(const std::string& target, platform::FileHandle& into, KeptRange range,
                                  const std::optional<std::string>& known) {
  platform::FileHandle from;
  if (platform::SysCode code = platform::open_file(target, platform::OpenMode::Read, from)) return code;
  platform::ItemInfo before;
  if (platform::SysCode code = platform::handle_info(from, before)) return code;
  if (before.special || (known && identity_of(before) != *known)) throw CommandFailure(kChanged);
  if (platform::SysCode code = copy_range(from, into, range)) return code;
  platform::ItemInfo after;
  if (platform::SysCode code = platform::handle_info(from, after)) return code;
  if (after.ctime_ns != before.ctime_ns || after.size != before.size) throw CommandFailure(kChanged);
  return 0;
}

// One chunk of a file write. The partial file lives beside the file the target names
// (through a link, so the link survives the save); a chunk that names what the page knows
// of the target is refused when the target has changed. The first chunk makes the partial
// file (and clears away those of the target left by ended processes); every later one must
// find exactly the file the write made, as long as the write left it, or fails and changes
// nothing. The last chunk flushes it, gives it the chosen time, renames it over the target in
// one step and answers the new file's entry (null when it cannot be read), which spares the
// page a stat of its own. A chunk may first take a range of the file it replaces (`keep`),
// then its own bytes.
CommandResult write_command(CommandContext& context) {
  const Json& args = context.args;
  const auto names = args.at("path").get<std::vector<std::string>>();
  if (names.empty()) throw CommandFailure("Invalid path");
  const std::string drive = args.at("drive").get<std::string>();
  std::string resolved = resolve_address(context.state, drive, names);
  if (resolved == resolve_address(context.state, drive, {})) throw CommandFailure("Invalid path");
  return CommandResult::json(write_file_chunk(args, resolved, names.back(), context.body, context.held));
}

}  // namespace

Json write_file_chunk(const Json& args, const std::string& resolved, const std::string& name, std::string_view body,
                      const HeldBody* held) {
  const std::string tag = args.at("tag").get<std::string>();
  if (!is_write_tag(tag)) throw CommandFailure("Bad write tag");

  std::string target = platform::write_target(resolved);
  platform::ItemInfo existing;
  bool exists = platform::stat_item(target, true, existing) == 0;
  if (exists && existing.is_dir) throw CommandFailure("A folder with this name exists");
  // A file that is gone is no change worth asking about: the write makes it again.
  if (exists && changed_since_known(args, existing)) throw CommandFailure("The file was changed by another program");
  std::string parent = parent_of(target);
  if (parent.empty()) throw CommandFailure("Invalid path");
  if (platform::SysCode code = create_folders(parent)) fail_with(code);

  const bool append = args.at("append").get<bool>();
  const bool last = args.at("last").get<bool>();
  const std::optional<KeptRange> keep = kept_range(args);
  const std::optional<std::string> known = known_identity(args);
  if (keep && !exists) throw CommandFailure(kChanged);
  SaveSteps& steps = save_steps();
  std::string partial = partial_path(target, tag);
  PartialRecord made;
  // Two chunks of one write at once cannot both add to the file.
  if (!write_registry().claim(partial, !append, made)) throw CommandFailure(kPartialLost);
  PartialClaim claim(partial);
  if (!append) remove_stale_partials(target);

  platform::FileHandle file;
  if (platform::SysCode code = steps.open(partial, append ? platform::OpenMode::WriteAppend : platform::OpenMode::WriteNew, file)) {
    platform::remove_file(partial);
    if (append && platform::is_absent(code)) throw CommandFailure(kPartialLost);
    fail_with(code);
  }
  platform::ItemInfo opened;
  if (append) {
    // Removed and made again, or written by someone else since the last chunk: not this write's.
    if (platform::handle_info(file, opened) != 0 || opened.device != made.device ||
        opened.inode != made.inode || opened.size != made.size) {
      file.close();
      platform::remove_file(partial);
      throw CommandFailure(kPartialLost);
    }
  }
  // Before any byte is written, the partial file takes the rights (and owner) of the file
  // it will replace, so a private file never becomes readable by others, not even for
  // the length of the save. The owner keeps writing it until the last chunk.
  if (!append && exists) platform::copy_access(target, file, true);
  if (keep) {
    try {
      if (platform::SysCode code = copy_kept_range(target, file, *keep, known)) abandon(file, partial, code);
    } catch (const CommandFailure&) {
      file.close();
      platform::remove_file(partial);
      throw;
    }
  }
  platform::SysCode body_code = 0;
  try {
    body_code = write_body(steps, file, body, held);
  } catch (const CommandFailure&) {
    file.close();
    platform::remove_file(partial);
    throw;
  }
  if (body_code) abandon(file, partial, body_code);
  if (platform::SysCode code = platform::handle_info(file, opened)) abandon(file, partial, code);
  if (!last) {
    // Some file systems only report a failed write when the file is closed.
    if (platform::SysCode code = file.close()) abandon(file, partial, code);
    claim.release(record_of(opened));
    return nullptr;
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
  // Only the file this write made is put in the target's place (an abort may have taken it).
  platform::ItemInfo there;
  if (platform::stat_item(partial, false, there) != 0 || !same_file(there, opened)) throw CommandFailure(kPartialLost);
  if (platform::SysCode code = steps.rename(partial, target)) {
    platform::remove_file(partial);
    fail_with(code);
  }
  // Makes the rename itself survive a power cut; the new file is in place either way.
  platform::flush_folder(parent);
  platform::ItemInfo written;
  if (platform::stat_item(target, true, written) != 0) return nullptr;
  Json entry = entry_json(name, written, false);
  // The id proves a later save's kept ranges come from these bytes; a file that another
  // program has put there since the rename gets none.
  if (std::string id = identity_of(written); !id.empty() && same_file(written, opened)) entry["id"] = id;
  return entry;
}

namespace {

CommandResult abort_write_command(CommandContext& context) {
  std::string resolved = resolve_args(context);
  const std::string tag = context.args.at("tag").get<std::string>();
  std::string root = resolve_address(context.state, context.args.at("drive").get<std::string>(), {});
  if (!is_write_tag(tag) || resolved == root) return CommandResult::null();
  // Whatever is left of the partial file goes; that nothing was written is no failure. A
  // chunk of the write that comes later finds it gone.
  std::string partial = partial_path(platform::write_target(resolved), tag);
  write_registry().forget(partial);
  platform::remove_file(partial);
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
