#pragma once
// Folders and drives: fs_list, fs_space, fs_mkdir, fs_remove (to the recycle bin or for
// good) and fs_rename.
#include "lib/command_table.h"

namespace orveli {

void add_folder_commands(CommandTable& table);

}  // namespace orveli
