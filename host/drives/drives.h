#pragma once
// The drive table and the native information record.
#include <vector>

#include "lib/app_state.h"
#include "lib/command_table.h"
#include "platform/platform.h"

namespace orveli {

// Asks the system for its drives, then refills the table in one step under its lock
// (the system is never queried while the lock is held).
std::vector<Drive> enumerate_drives(AppState& state);

Json drive_json(const Drive& drive);

// The Info record: platform, drives, home, user, sep, version.
Json native_info(AppState& state);

// fs_info.
void add_drive_commands(CommandTable& table);

}  // namespace orveli
