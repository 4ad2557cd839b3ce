/*
 * Gives the file commands their shared helpers: JSON entries with cleaned names, path splitting,
 * folder creation and the turning of system codes into thrown failures. The functions keep no
 * state of their own. create_folders climbs with parent_of and hands its code back, while the two
 * fail functions always throw.
 */
#include "fsops/entry.h"

#include <cmath>

#include "fsops/io_error.h"

namespace orveli {

std::string valid_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      out.push_back(char(c));
      ++i;
      continue;
    }
    // How many continuation bytes the lead byte calls for, or -1 for a byte that cannot lead (0x80
    // to 0xC1, 0xF5 and up). The next line also rejects a sequence cut off by the end of the text.
    int extra = (c >= 0xC2 && c <= 0xDF) ? 1 : (c >= 0xE0 && c <= 0xEF) ? 2 : (c >= 0xF0 && c <= 0xF4) ? 3 : -1;
    bool good = extra > 0 && i + size_t(extra) < text.size();
    if (good) {
      unsigned char second = static_cast<unsigned char>(text[i + 1]);
      // Overlong forms, surrogates and code points above U+10FFFF are malformed.
      if ((c == 0xE0 && second < 0xA0) || (c == 0xED && second > 0x9F) || (c == 0xF0 && second < 0x90) ||
          (c == 0xF4 && second > 0x8F))
        good = false;
      for (int k = 1; good && k <= extra; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) good = false;
    }
    if (good) {
      out.append(text.substr(i, size_t(extra) + 1));
      i += size_t(extra) + 1;
    } else {
      // Only one byte is skipped, so a text ending in E2 82 gets two replacements, and a good
      // character right after a bad byte is still kept.
      out.append("\xEF\xBF\xBD");
      ++i;
    }
  }
  return out;
}

double whole_milliseconds(int64_t ns) {
  if (ns < 0) return 0;
  return double(ns / 1'000'000);
}

Json entry_json(std::string_view name, const platform::ItemInfo& info, bool link) {
  Json entry = Json::object();
  entry["name"] = valid_utf8(name);
  entry["isDir"] = info.is_dir;
  entry["size"] = info.is_dir ? uint64_t(0) : info.size;
  entry["mtime"] = whole_milliseconds(info.mtime_ns);
  entry["hidden"] = info.hidden;
  if (link) entry["link"] = true;
  return entry;
}

// The change time is part of the text, so the same file gets a new id once it changes: device 5,
// inode 9 and time 70 give "5:9:70". Folders get none.
std::string identity_of(const platform::ItemInfo& info) {
  if (info.inode == 0 || info.is_dir) return "";
  return std::to_string(info.device) + ":" + std::to_string(info.inode) + ":" + std::to_string(info.ctime_ns);
}

std::string last_name_of(const std::string& path) {
  auto sep = path.find_last_of(platform::path_rules().separators);
  return sep == std::string::npos ? path : path.substr(sep + 1);
}

// "/a/b" gives "/a" and "/a" gives "/". A root gives itself, which create_folders relies on to
// stop.
std::string parent_of(const std::string& path) {
  auto sep = path.find_last_of(platform::path_rules().separators);
  if (sep == std::string::npos) return "";
  // Keep the separator of a root folder ("/" or "C:\").
  if (sep == 0 || (sep > 0 && path[sep - 1] == ':')) return path.substr(0, sep + 1);
  return path.substr(0, sep);
}

void fail_with(platform::SysCode code) {
  fail_with_system_error(code);
}

void fail_to_open(const std::string& path, platform::SysCode code) {
  platform::ItemInfo info;
  if (platform::stat_item(path, true, info) == 0 && info.special) throw CommandFailure(kNotAFile);
  fail_with(code);
}

// Tries the folder itself first and climbs only when the code means absence. With only /a present,
// /a/b/c fails, the recursion makes /a/b, and /a/b/c is then tried again.
platform::SysCode create_folders(const std::string& path) {
  platform::SysCode code = platform::create_folder(path);
  if (code == 0) return 0;
  if (io_error_from_system(code).kind == IoKind::AlreadyExists) {
    platform::ItemInfo info;
    if (platform::stat_item(path, true, info) == 0 && info.is_dir) return 0;
    return code;
  }
  if (!platform::is_absent(code)) return code;
  std::string parent = parent_of(path);
  if (parent.empty() || parent == path) return code;
  if (platform::SysCode above = create_folders(parent)) {
    // A file in the way above: the folder's own path cannot exist.
    return io_error_from_system(above).kind == IoKind::AlreadyExists ? code : above;
  }
  code = platform::create_folder(path);
  if (code && io_error_from_system(code).kind == IoKind::AlreadyExists) {
    // Another writer made it meanwhile.
    platform::ItemInfo info;
    if (platform::stat_item(path, true, info) == 0 && info.is_dir) return 0;
  }
  return code;
}

}  // namespace orveli
