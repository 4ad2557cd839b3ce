#pragma once
// The commands of the backup store: session_load, session_text, session_write (chunks of one
// document's unsaved text, like fs_write), session_save (the tabs) and session_drop.
#include <memory>

#include "lib/command_table.h"
#include "session/session_store.h"

namespace orveli {

// The store the commands use: made at first use under the user's data folder, unless a test
// put its own in place.
std::shared_ptr<SessionStore> session_store();
void use_session_store(std::shared_ptr<SessionStore> store);

void add_session_commands(CommandTable& table);

}  // namespace orveli
