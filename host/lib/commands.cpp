// The program's full command table: each area adds its own commands.
#include "drives/drives.h"
#include "fsops/operations.h"
#include "lib/command_table.h"
#include "path/address.h"

namespace orveli {

CommandTable build_command_table() {
  CommandTable table;
  add_drive_commands(table);
  add_path_commands(table);
  add_operation_commands(table);
  return table;
}

}  // namespace orveli
