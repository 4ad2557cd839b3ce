// The program's full command table: each area adds its own commands.
#include "assoc/assoc_commands.h"
#include "drives/drives.h"
#include "fsops/file_commands.h"
#include "fsops/folder_commands.h"
#include "fsops/grep_command.h"
#include "fsops/long_commands.h"
#include "fsops/operations.h"
#include "launch/launch_commands.h"
#include "lib/command_table.h"
#include "path/address.h"
#include "session/session_commands.h"

namespace orveli {

// Passes one CommandTable through each area's add function in turn and returns it filled. Adding a
// command under a name already present replaces the earlier one, so where two areas share a name,
// the later call here wins.
CommandTable build_command_table() {
  CommandTable table;
  add_drive_commands(table);
  add_path_commands(table);
  add_operation_commands(table);
  add_file_commands(table);
  add_folder_commands(table);
  add_long_commands(table);
  add_grep_commands(table);
  add_launch_commands(table);
  add_assoc_commands(table);
  add_session_commands(table);
  return table;
}

}  // namespace orveli
