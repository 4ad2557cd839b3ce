#pragma once
// Shared pieces of the file commands: the Entry record, text clean-up, and the failure of
// a system error.
#include <string>
#include <string_view>
#include <vector>

#include "lib/command.h"
#include "platform/platform.h"

namespace orveli {

// Text with every malformed UTF-8 sequence replaced by U+FFFD.
std::string valid_utf8(std::string_view text);

// Whole milliseconds since 1970 (floor), 0 for anything earlier.
double whole_milliseconds(int64_t ns);

// The Entry record: name, isDir, size, mtime, hidden and, for links, link: true.
Json entry_json(std::string_view name, const platform::ItemInfo& info, bool link);

// Which file an item is and when it last changed, as one text ("" when the system did not
// tell): the `id` that fs_stat and the write answer, which a write that keeps ranges of the
// file it replaces sends back.
std::string identity_of(const platform::ItemInfo& info);

// The refusal of a named pipe, socket or device where a file is read.
inline constexpr const char* kNotAFile = "This is a named pipe, socket or device, not a file that can be read";

// The last name of a path ("" for a path that ends in a separator, such as "/").
std::string last_name_of(const std::string& path);
// The folder holding a path; "" when there is none.
std::string parent_of(const std::string& path);

// Throws the user's sentence for a system error number.
[[noreturn]] void fail_with(platform::SysCode code);

// Throws the sentence of a file that could not be opened for reading: a socket or device
// that refuses to open is refused as such, anything else as the system's failure.
[[noreturn]] void fail_to_open(const std::string& path, platform::SysCode code);

// Creates a folder and every missing folder above it; an existing folder is success, an
// existing file of that name the "already exists" failure.
platform::SysCode create_folders(const std::string& path);

}  // namespace orveli
