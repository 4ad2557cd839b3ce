#pragma once
// Reading and writing files: fs_stat, fs_read, fs_write (chunks into a partial file that
// the last chunk renames over the target; see partial_files.h) and fs_abort_write.
#include <string>
#include <string_view>

#include "lib/command_table.h"
#include "lib/json.h"

namespace orveli {

// A write tag: 1 to 32 ASCII letters and digits.
bool is_write_tag(const std::string& tag);

// One chunk of a durable write to the file at `resolved` (a full path), with the arguments of
// fs_write (tag, append, last, mtime and the optional keep, ifId, ifMtime, ifSize): the
// partial file, the flush before the rename, the rename and the folder's flush. Answers the
// written file's entry (named `name`) after the last chunk, null otherwise; fails with
// CommandFailure and leaves the target as it was. A `held` body stands in for `body`.
Json write_file_chunk(const Json& args, const std::string& resolved, const std::string& name, std::string_view body,
                      const HeldBody* held = nullptr);

void add_file_commands(CommandTable& table);

}  // namespace orveli
