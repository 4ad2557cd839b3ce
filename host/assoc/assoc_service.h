#pragma once
// Making the editor the default program of file extensions for the current user, and
// putting the earlier programs back. Every key lives under HKEY_CURRENT_USER\Software\Classes;
// the first handler seen for an extension is kept in the backup file before it is changed.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "assoc/backup.h"
#include "assoc/registry.h"
#include "lib/json.h"
#include "platform/platform.h"

namespace orveli {

// What the association work needs from the world, gathered so that tests can give an
// in-memory registry, their own variables and a fixed clock.
struct AssocEnvironment {
  ClassesRegistry* registry = nullptr;
  VariableLookup variable;                          // process environment
  std::function<uint64_t()> now_ms;                 // milliseconds since 1970 (0 before)
  std::function<platform::ExecutablePath()> program_path;
};

// The environment in force: this platform's registry, the process variables, the system
// clock and the running executable. Tests replace members and put them back afterwards.
AssocEnvironment& assoc_environment();
AssocEnvironment default_assoc_environment();

// The extensions changed, and one "ext: reason" text per extension that was not.
struct ChangeResult {
  std::vector<std::string> changed;
  std::vector<std::string> failed;
};
Json change_result_json(const ChangeResult& result);

// The editor's program identifier of an extension: "Orveli." followed by it.
std::string orveli_prog_id(const std::string& ext);

// True for a program identifier of the editor ("orveli." in any ASCII case, then more).
bool is_orveli_prog_id(const std::string& prog_id);

// One status record per extension, in order: who opens it now and what the backup holds.
// Reads that fail are absences, never errors.
Json assoc_status(const AssocEnvironment& env, const std::vector<std::string>& exts);

// Takes each extension, recording its earlier handler first when the backup has none.
ChangeResult assoc_set(const AssocEnvironment& env, const std::vector<std::string>& exts);

// Puts back the recorded original of each extension.
ChangeResult assoc_restore(const AssocEnvironment& env, const std::vector<std::string>& exts);

// Puts back every extension of the backup, in its sorted order.
ChangeResult assoc_restore_all(const AssocEnvironment& env);

// Puts back one extension's original from `backup` and checks the registry afterwards;
// nullopt on success, else the failure text (without the extension).
std::optional<std::string> restore_one(const AssocEnvironment& env, const Backup& backup, const std::string& ext);

}  // namespace orveli
