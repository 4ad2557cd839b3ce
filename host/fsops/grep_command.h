#pragma once
// fs_grep: the lines of every file under a folder that hold a text or a regular expression,
// streamed to the page in batches while the search runs.
#include "lib/command_table.h"

namespace orveli {

void add_grep_commands(CommandTable& table);

}  // namespace orveli
