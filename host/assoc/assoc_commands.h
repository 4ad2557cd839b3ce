#pragma once
// The association commands: assoc_status, assoc_set, assoc_restore and assoc_restore_all.
// None fails as a whole; every failure is one text per extension in the answer.
#include "lib/command_table.h"

namespace orveli {

void add_assoc_commands(CommandTable& table);

}  // namespace orveli
