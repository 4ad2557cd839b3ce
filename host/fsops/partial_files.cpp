#include "fsops/partial_files.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "fsops/entry.h"
#include "lib/utf8.h"
#include "platform/platform.h"

namespace orveli {

namespace {

constexpr std::string_view kMarker = ".qz-part-";
// What follows a name at most: the marker, a process id, "-" and a tag of 32.
constexpr size_t kSuffixRoom = kMarker.size() + 10 + 1 + 32;
// "~" and eight hexadecimal digits stand for the part of a long name that was cut.
constexpr size_t kDigestRoom = 9;

// How long the system counts a character of a name: UTF-16 units on Windows, bytes elsewhere.
size_t units_of(const Utf8Char& c) {
#if defined(_WIN32)
  return c.code && *c.code > 0xFFFF ? 2 : 1;
#else
  return c.length;
#endif
}

size_t name_units(std::string_view name) {
  size_t units = 0;
  for (size_t at = 0; at < name.size();) {
    Utf8Char c = decode_utf8_at(name, at);
    units += units_of(c);
    at += c.length;
  }
  return units;
}

// The part of the partial file's name before the marker: the target's name, or for a name
// that leaves no room for the suffix, its start and a digest of the whole (the same for every
// write of that name, so stale partial files are still found).
std::string stem_of(std::string_view name) {
  if (name_units(name) + kSuffixRoom <= kNameMax) return std::string(name);
  const size_t room = kNameMax - kSuffixRoom - kDigestRoom;
  size_t used = 0, at = 0;
  while (at < name.size()) {
    Utf8Char c = decode_utf8_at(name, at);
    if (used + units_of(c) > room) break;
    used += units_of(c);
    at += c.length;
  }
  uint32_t digest = 2166136261u;  // FNV-1a
  for (unsigned char byte : name) digest = (digest ^ byte) * 16777619u;
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08x", unsigned(digest));
  return std::string(name.substr(0, at)) + "~" + hex;
}

bool is_tag(std::string_view tag) {
  if (tag.empty() || tag.size() > 32) return false;
  for (char c : tag)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

// "<process>-<tag>", the part after the marker.
std::optional<PartialName> parse_suffix(std::string_view rest) {
  size_t dash = rest.find('-');
  if (dash == 0 || dash == std::string_view::npos || dash > 10) return std::nullopt;
  uint64_t process = 0;
  for (char c : rest.substr(0, dash)) {
    if (c < '0' || c > '9') return std::nullopt;
    process = process * 10 + uint64_t(c - '0');
  }
  std::string_view tag = rest.substr(dash + 1);
  if (!is_tag(tag) || process > 0xFFFFFFFFu) return std::nullopt;
  return PartialName{static_cast<unsigned long>(process), std::string(tag)};
}

}  // namespace

std::string partial_path(const std::string& target, const std::string& tag) {
  std::string name = last_name_of(target);
  return target.substr(0, target.size() - name.size()) + stem_of(name) + std::string(kMarker) +
         std::to_string(platform::process_id()) + "-" + tag;
}

std::optional<PartialName> partial_name_of(std::string_view name) {
  size_t marker = name.rfind(kMarker);
  if (marker == std::string_view::npos || marker == 0) return std::nullopt;
  return parse_suffix(name.substr(marker + kMarker.size()));
}

bool is_partial_in_progress(std::string_view name) {
  auto partial = partial_name_of(name);
  return partial && platform::process_alive(partial->process);
}

void remove_stale_partials(const std::string& target) {
  std::string name = last_name_of(target);
  std::string folder = target.substr(0, target.size() - name.size());
  if (folder.empty()) return;
  const std::string prefix = stem_of(name) + std::string(kMarker);
  std::vector<platform::ListedItem> items;
  if (platform::list_folder(folder, false, items)) return;
  const unsigned long self = platform::process_id();
  for (const platform::ListedItem& item : items) {
    if (item.name.size() <= prefix.size() || item.name.compare(0, prefix.size(), prefix) != 0) continue;
    if (item.readable && (item.info.is_dir || item.info.is_link)) continue;
    auto partial = parse_suffix(std::string_view(item.name).substr(prefix.size()));
    if (!partial || partial->process == self || platform::process_alive(partial->process)) continue;
    platform::remove_file(folder + item.name);
  }
}

}  // namespace orveli
