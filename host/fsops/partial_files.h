#pragma once
// The partial files of writes and copies: "<name>.qz-part-<process>-<tag>" beside the file
// they will replace. The process id in the name tells a later save whether the partial file
// belongs to a write still under way or was left by a process that has ended.
#include <optional>
#include <string>
#include <string_view>

namespace orveli {

// The longest file name the systems allow: 255 bytes on Linux, 255 UTF-16 units on Windows.
inline constexpr size_t kNameMax = 255;

// The partial file of this process's write `tag` to `target`. A name too long to take the
// suffix is cut and given a digest of the whole name, so every name can be saved.
std::string partial_path(const std::string& target, const std::string& tag);

// What a folder entry's name says of the partial file it is: the process that made it and
// the write's tag; nullopt for any other name (and for partial files that name no process).
struct PartialName {
  unsigned long process = 0;
  std::string tag;
};
std::optional<PartialName> partial_name_of(std::string_view name);

// Whether `name` is a partial file of a save still under way (its process runs).
bool is_partial_in_progress(std::string_view name);

// Removes the partial files of `target` left by processes that have ended; failures are
// ignored (whatever stays is removed by a later save).
void remove_stale_partials(const std::string& target);

}  // namespace orveli
