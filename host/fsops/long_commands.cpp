/*
 * Runs the file operations that can take long: copying, adding up sizes, hashing and searching by
 * name or content. Each command fetches the cancel flag of its `op` from the shared state first,
 * then resolves its address and does the work in steps small enough to look at the flag, except
 * for a copy done in one system call. A cancelled size count or search answers with what it has so
 * far, while a cancelled hash or block copy fails. Folder trees are walked with an explicit stack,
 * and folders that cannot be listed are skipped. The pattern helpers between the commands also
 * serve fs_grep.
 */
#include "fsops/long_commands.h"

#include <algorithm>
#include <atomic>
#include <string_view>

#include "fsops/entry.h"
#include "fsops/operations.h"
#include "fsops/partial_files.h"
#include "fsops/save_steps.h"
#include "path/address.h"

namespace orveli {

namespace {

constexpr uint64_t kWholeCopyLimit = 64ull << 20;  // smaller copies go in one system copy
constexpr size_t kCopyBlock = 8u << 20;
// Also the step between two looks at the cancel flag while hashing.
constexpr size_t kDigestBlock = 1u << 20;
constexpr size_t kMaxHits = 3000;
constexpr uint64_t kContentLimit = 8ull << 20;  // content search only below this size

// Removes a finished operation's registry entry, whichever way it ends.
class ForgetOnExit {
 public:
  ForgetOnExit(AppState& state, uint32_t op) : state_(state), op_(op) {}
  ~ForgetOnExit() { state_.forget(op_); }
  ForgetOnExit(const ForgetOnExit&) = delete;
  ForgetOnExit& operator=(const ForgetOnExit&) = delete;

 private:
  AppState& state_;
  uint32_t op_;
};

uint32_t op_of(const CommandContext& context) {
  return context.args.at("op").get<uint32_t>();
}

// The names of an address path as a hit reports them ("." steps dropped).
std::vector<std::string> plain_names(const Json& path) {
  std::vector<std::string> names;
  for (const auto& name : path)
    if (name.get<std::string>() != ".") names.push_back(name.get<std::string>());
  return names;
}

// Copies in 8 MiB blocks into the partial file, reporting each block and watching the cancel
// flag before and after it; any failure removes the partial file.
void copy_in_blocks(const std::string& from, const std::string& partial, const CancelFlag& flag, CommandContext& context) {
  platform::FileHandle source;
  if (platform::SysCode code = platform::open_file(from, platform::OpenMode::Read, source)) fail_with(code);
  platform::FileHandle target;
  if (platform::SysCode code = platform::open_file(partial, platform::OpenMode::WriteNew, target)) {
    platform::remove_file(partial);
    fail_with(code);
  }
  // Closes the target before removing it, since an open file may refuse deletion on Windows. Each
  // `failure` passed in throws, so the copy loop does not go on after a call.
  auto give_up = [&](auto&& failure) {
    target.close();
    platform::remove_file(partial);
    failure();
  };
  // A private source stays private while its copy is being made.
  platform::copy_access(from, target, true);
  std::string block(kCopyBlock, '\0');
  while (true) {
    if (flag->load()) give_up([] { throw CommandFailure("Cancelled"); });
    size_t got = 0;
    if (platform::SysCode code = platform::read_some(source, block.data(), block.size(), got))
      give_up([code] { fail_with(code); });
    // Only a read of nothing ends the copy. An empty block is never written or reported.
    if (got == 0) break;
    // A short read is not the end; fill the block so progress comes in whole blocks.
    while (got < block.size()) {
      size_t more = 0;
      if (platform::SysCode code = platform::read_some(source, block.data() + got, block.size() - got, more))
        give_up([code] { fail_with(code); });
      if (more == 0) break;
      got += more;
    }
    if (platform::SysCode code = save_steps().write(target, block.data(), got)) give_up([code] { fail_with(code); });
    // The size of this block, not a running total: a 70 MiB file reports 8 MiB eight times and
    // then 6 MiB. The receiver adds them up, and a copy made in one call sends its whole size
    // once, so both ways reach the same sum.
    context.progress(Json(uint64_t(got)));
    // Looked at again after the write, so a cancel during the last block still discards the copy
    // instead of letting it replace the destination.
    if (flag->load()) give_up([] { throw CommandFailure("Cancelled"); });
  }
  platform::flush_file(target);
  platform::copy_access(from, target, false);
  // A write error may surface only at the close, so a failed close counts as a failed copy and the
  // caller never gets to the rename.
  if (platform::SysCode code = target.close()) give_up([code] { fail_with(code); });
}

// Checks both ends, makes the partial file, gives it the source's times and renames it over the
// destination. Until that rename the destination keeps its old content, so a failure or a cancel
// before it costs nothing but the partial file.
CommandResult copy_command(CommandContext& context) {
  CancelFlag flag = context.state.cancel_flag(op_of(context));
  std::string from = resolve_args(context, "fd", "fp");
  std::string to = resolve_args(context, "td", "tp");
  if (context.args.at("tp").empty()) throw CommandFailure("Invalid path");
  platform::ItemInfo source;
  if (platform::SysCode code = platform::stat_item(from, true, source)) fail_with(code);
  if (source.is_dir) throw CommandFailure("Is a folder");
  if (source.special) throw CommandFailure(kNotAFile);
  // A destination that is a link keeps the link; the file it names is replaced.
  to = platform::write_target(to);
  // Copying a file onto itself would empty it before reading it.
  if (platform::same_item(from, to)) throw CommandFailure("The source and the destination are the same file");
  // From here on `to` is the file that a link names, so the folder made here and the partial file
  // belong to the real destination, and the rename stays within one folder.
  if (platform::SysCode code = create_folders(parent_of(to))) fail_with(code);
  // Whatever its size, the copy goes to a partial file beside the destination, which only a
  // complete copy replaces.
  static std::atomic<uint64_t> copies{0};
  // The counter is shared by all copies in this process, so two copies to the same destination
  // running at once get tags such as c1 and c2 and do not write into each other's partial file.
  std::string partial = partial_path(to, "c" + std::to_string(++copies));
  remove_stale_partials(to);
  if (source.size < kWholeCopyLimit) {
    if (platform::SysCode code = save_steps().copy_whole(from, partial)) {
      platform::remove_file(partial);
      fail_with(code);
    }
    context.progress(Json(source.size));
  } else {
    copy_in_blocks(from, partial, flag, context);
  }
  // Set after the last write, which would change the modification time again, and before the
  // rename, so the destination never shows up with the wrong times.
  platform::set_times(partial, &source.atime_ns, source.mtime_ns);
  if (platform::SysCode code = platform::rename_replace(partial, to)) {
    platform::remove_file(partial);
    fail_with(code);
  }
  return CommandResult::null();
}

// Adds up sizes below an address. A single file answers its own size with files 1 and dirs 0. The
// start folder is not counted itself: one holding a 10 byte file and a subfolder with a 5 byte
// file gives size 15, files 2, dirs 1.
CommandResult du_command(CommandContext& context) {
  CancelFlag flag = context.state.cancel_flag(op_of(context));
  std::string start = resolve_args(context);
  ForgetOnExit forget(context.state, op_of(context));
  platform::ItemInfo info;
  if (platform::SysCode code = platform::stat_item(start, false, info)) fail_with(code);
  uint64_t size = 0, files = 0, dirs = 0;
  if (!info.is_dir) {
    size = info.size;
    files = 1;
  } else {
    // Links are counted as items and never followed, so a link back up cannot loop.
    std::vector<std::string> stack{start};
    std::vector<platform::ListedItem> items;
    const char sep = platform::path_rules().sep;
    while (!stack.empty() && !flag->load()) {
      std::string folder = std::move(stack.back());
      stack.pop_back();
      items.clear();
      // Such a folder was already counted in `dirs` by its parent; only its content is missing
      // from the sums.
      if (platform::list_folder(folder, false, items)) continue;
      for (const platform::ListedItem& item : items) {
        if (!item.readable) continue;
        if (item.info.is_dir) {
          ++dirs;
          std::string child = folder;
          if (child.back() != sep) child.push_back(sep);
          stack.push_back(child + item.name);
        } else {
          ++files;
          size += item.info.size;
        }
      }
    }
  }
  Json record = Json::object();
  record["size"] = size;
  record["files"] = files;
  record["dirs"] = dirs;
  return CommandResult::json(std::move(record));
}

// Reads the file once in 1 MiB blocks and feeds both digests. An empty file is no special case:
// the first read ends the loop and the digests of no data are answered.
CommandResult hash_command(CommandContext& context) {
  CancelFlag flag = context.state.cancel_flag(op_of(context));
  std::string path = resolve_args(context);
  ForgetOnExit forget(context.state, op_of(context));
  platform::FileHandle file;
  if (platform::SysCode code = platform::open_file(path, platform::OpenMode::Read, file)) fail_to_open(path, code);
  platform::ItemInfo info;
  // Asked of the open handle, not the path, so the check is about the very file that is read
  // below.
  if (platform::handle_info(file, info) == 0 && info.is_dir) throw CommandFailure("Is a folder");
  if (info.special) throw CommandFailure(kNotAFile);
  throw_if_cancelled(flag);
  // Both digests from the same blocks: the file is read once.
  platform::Digest sha256(platform::DigestKind::Sha256);
  platform::Digest sha1(platform::DigestKind::Sha1);
  std::string block(kDigestBlock, '\0');
  while (true) {
    size_t got = 0;
    if (platform::SysCode code = platform::read_some(file, block.data(), block.size(), got)) fail_with(code);
    if (got == 0) break;
    sha256.update(block.data(), got);
    sha1.update(block.data(), got);
    // Throws instead of leaving the loop, because a digest of part of a file would look like a
    // valid answer.
    throw_if_cancelled(flag);
  }
  Json record = Json::object();
  record["sha256"] = sha256.finish_hex();
  record["sha1"] = sha1.finish_hex();
  return CommandResult::json(std::move(record));
}

}  // namespace

// ---- Search -------------------------------------------------------------------------------

std::vector<std::u32string> search_patterns(std::string_view text) {
  std::vector<std::u32string> patterns;
  std::string piece;
  auto flush = [&] {
    if (!piece.empty()) patterns.push_back(code_points(fold_case(piece)));
    piece.clear();
  };
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v' || c == ',' || c == ';')
      flush();
    else
      piece.push_back(c);
  }
  flush();
  if (patterns.empty()) patterns.push_back(U"*");
  return patterns;
}

// Decodes UTF-8 so that a "?" in a pattern stands for a whole character and not a byte. The text
// goes through valid_utf8 first, because the loop trusts the lead byte and reads the bytes after
// it unchecked. For the bytes C3 A9, `extra` is 1, the mask 0x1F leaves 3, and 3 << 6 | 0x29 gives
// 0xE9.
std::u32string code_points(std::string_view text) {
  std::u32string out;
  std::string clean = valid_utf8(text);
  for (size_t i = 0; i < clean.size();) {
    unsigned char c = static_cast<unsigned char>(clean[i]);
    int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
    char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) cp = cp << 6 | (static_cast<unsigned char>(clean[i + k]) & 0x3F);
    out.push_back(cp);
    i += size_t(extra) + 1;
  }
  return out;
}

// The pattern must cover the whole name, and case is ignored only if both were folded before. With
// "*.txt" and "a.txt.txt" the first ".txt" uses up the pattern too early, so the star takes one
// more character at a time until the second ".txt" ends the name. Going back to the latest star is
// enough, as it can take in whatever an earlier one would have.
bool glob_match(std::u32string_view pattern, std::u32string_view name) {
  // Iterative matching with one back-track point for the last "*": linear in practice.
  size_t p = 0, n = 0, star = std::u32string_view::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == U'?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == U'*') {
      star = p++;
      resume = n;
    } else if (star != std::u32string_view::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == U'*') ++p;
  return p == pattern.size();
}

// Expects a needle that is already folded, and lowers the ASCII letters of `content` in place, so
// the caller must not need the original text afterwards. The cheap byte search settles most ASCII
// cases; the full folding, which builds a new string, runs only when its answer could differ.
bool contains_folded(std::string& content, const std::string& needle) {
  bool needle_ascii = std::all_of(needle.begin(), needle.end(), [](char c) { return (unsigned char)c < 0x80; });
  if (needle_ascii) {
    // ASCII letters fold alike under every rule, and folding never breaks up an ASCII
    // run: a match found here is a match of the full folding.
    bool other = false;
    for (char& c : content) {
      unsigned char u = static_cast<unsigned char>(c);
      if (u >= 'A' && u <= 'Z') c = char(u + 32);
      other |= u >= 0x80;
    }
    if (std::string_view(content).find(needle) != std::string_view::npos) return true;
    // Pure ASCII content has nothing left to fold. Other characters may still fold into ASCII
    // letters, as the Kelvin sign becomes k in Unicode, so that content goes on to the full
    // folding.
    if (!other) return false;
  }
  return fold_case(valid_utf8(content)).find(needle) != std::string::npos;
}

namespace {

struct SearchFolder {
  std::string path;
  std::vector<std::string> names;
};

// Walks the tree and collects hits up to kMaxHits. Without a needle a matching name is a hit,
// folders included; with one, only files whose content holds it are. The hits travel in the answer
// alone, while the progress messages carry just the current folder and the count.
CommandResult search_command(CommandContext& context) {
  CancelFlag flag = context.state.cancel_flag(op_of(context));
  std::string start = resolve_args(context);
  ForgetOnExit forget(context.state, op_of(context));
  const auto patterns = search_patterns(context.args.at("pattern").get<std::string>());
  // The needle may be null, which the argument check cannot express; it is checked here
  // in the same words.
  auto found = context.args.find("needle");
  if (found == context.args.end()) throw CommandFailure("The command fs_search is missing its argument needle");
  if (!found->is_string() && !found->is_null())
    throw CommandFailure("The argument needle of fs_search must be a text or null");
  const Json& needle_arg = *found;
  std::string needle = needle_arg.is_string() ? fold_case(needle_arg.get<std::string>()) : "";
  const char sep = platform::path_rules().sep;
  // A lone "*" takes every name; no need to fold them.
  const bool match_all = std::any_of(patterns.begin(), patterns.end(), [](const auto& p) { return p == U"*"; });

  Json hits = Json::array();
  std::vector<SearchFolder> stack{{start, plain_names(context.args.at("path"))}};
  std::vector<platform::ListedItem> items;
  std::string content;
  uint64_t taken = 0;
  while (!stack.empty() && !flag->load() && hits.size() < kMaxHits) {
    SearchFolder folder = std::move(stack.back());
    stack.pop_back();
    // The count is raised after the test, so the first folder reports at once, then the 17th, the
    // 33rd and so on.
    if (taken++ % 16 == 0) {
      Json message = Json::object();
      message["dir"] = folder.names;
      message["hits"] = hits.size();
      context.progress(message);
    }
    items.clear();
    if (platform::list_folder(folder.path, false, items)) continue;
    std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    std::string prefix = folder.path;
    if (prefix.back() != sep) prefix.push_back(sep);
    for (const platform::ListedItem& item : items) {
      if (!item.readable) continue;
      const bool real_folder = item.info.is_dir;
      auto child = [&] {
        SearchFolder next{prefix + item.name, folder.names};
        next.names.push_back(item.name);
        return next;
      };
      bool matches = match_all;
      if (!matches) {
        std::u32string name = code_points(fold_case(item.name));
        matches = std::any_of(patterns.begin(), patterns.end(), [&](const auto& p) { return glob_match(p, name); });
      }
      // Pushed before the pattern decides, so a folder whose own name does not match is still
      // searched. The last one pushed is taken next, so subfolders are visited in reverse name
      // order.
      if (real_folder) stack.push_back(child());
      if (!matches) continue;
      if (needle.empty()) {
        Json hit = Json::object();
        hit["path"] = child().names;
        hit["isDir"] = real_folder;
        hits.push_back(std::move(hit));
      } else if (!real_folder && !item.info.is_link && !item.info.special && item.info.size < kContentLimit) {
        // Links are not followed here either, pipes and devices never read; unreadable files
        // are simply no hit.
        platform::FileHandle file;
        if (platform::open_file(prefix + item.name, platform::OpenMode::Read, file)) continue;
        // One byte beyond the listed size: a file listed at 100 bytes is read until a read returns
        // nothing or 101 bytes are in. A file that shrank just fills less, and the resize below
        // cuts off the unused rest, which may hold bytes of the file read before.
        content.resize(size_t(item.info.size) + 1);
        size_t filled = 0, got = 0;
        bool failed = false;
        while (filled < content.size()) {
          if (platform::read_some(file, content.data() + filled, content.size() - filled, got)) {
            failed = true;
            break;
          }
          if (got == 0) break;
          filled += got;
        }
        // A file that grew past the limit since it was listed is left out.
        if (failed || filled >= kContentLimit) continue;
        content.resize(filled);
        if (!contains_folded(content, needle)) continue;
        Json hit = Json::object();
        hit["path"] = child().names;
        hit["isDir"] = false;
        hits.push_back(std::move(hit));
      }
      // Ends this folder as soon as the limit is reached; the condition of the outer loop then
      // ends the walk.
      if (hits.size() >= kMaxHits) break;
    }
  }
  return CommandResult::json(std::move(hits));
}

}  // namespace

// The argument check works from these lists. `needle` is left out of the one for fs_search because
// it may be null, and search_command checks it itself.
void add_long_commands(CommandTable& table) {
  const ArgSpec drive{"drive", ArgType::Text};
  const ArgSpec path{"path", ArgType::TextList};
  const ArgSpec op{"op", ArgType::Unsigned32};
  table.add(Command{"fs_copy", RunMode::Long, ArgSource::JsonBody,
                    {{"fd", ArgType::Text}, {"fp", ArgType::TextList}, {"td", ArgType::Text}, {"tp", ArgType::TextList},
                     op, {"progress", ArgType::Unsigned32}},
                    copy_command});
  table.add(Command{"fs_du", RunMode::Long, ArgSource::JsonBody, {drive, path, op}, du_command});
  table.add(Command{"fs_hash", RunMode::Long, ArgSource::JsonBody, {drive, path, op}, hash_command});
  table.add(Command{"fs_search", RunMode::Long, ArgSource::JsonBody,
                    {drive, path, {"pattern", ArgType::Text}, op, {"progress", ArgType::Unsigned32}}, search_command});
}

}  // namespace orveli
