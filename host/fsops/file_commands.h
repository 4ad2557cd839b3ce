#pragma once
// Reading and writing files: fs_stat, fs_read, fs_write (chunks into a partial file that
// the last chunk renames over the target; see partial_files.h) and fs_abort_write.
#include <string>

#include "lib/command_table.h"

namespace orveli {

// A write tag: 1 to 32 ASCII letters and digits.
bool is_write_tag(const std::string& tag);

void add_file_commands(CommandTable& table);

}  // namespace orveli
