#pragma once
// The operation registry's commands: fs_cancel and fs_op_done.
#include "lib/command_table.h"

namespace orveli {

// Throws CommandFailure("Cancelled") once the flag is set; long operations call it at
// every check point.
void throw_if_cancelled(const CancelFlag& flag);

void add_operation_commands(CommandTable& table);

}  // namespace orveli
