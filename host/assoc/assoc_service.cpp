/*
 * Points file extensions at this program through default values in the registry, and puts the
 * recorded ones back. The changing calls share one loop that normalises and vets each extension,
 * runs a step on it and files the outcome as changed or failed, so one failure does not stop the
 * rest. Taking an extension saves its original to the backup before the registry is written;
 * restoring reads that backup, rewrites or clears the value and reads it back. Registry,
 * variables, clock and program path come from the environment passed in.
 */
#include "assoc/assoc_service.h"

#include <chrono>
#include <cstdlib>

#include "assoc/extension.h"

namespace orveli {
namespace {

const std::string kClasses = "Software\\Classes\\";

std::string extension_key(const std::string& ext) { return kClasses + "." + ext; }
std::string class_key(const std::string& prog_id) { return kClasses + prog_id; }

// The readable name is the default value of the identifier's own class key: for "txtfile", that of
// Software\Classes\txtfile.
std::optional<std::string> handler_name_of(ClassesRegistry& registry, const std::optional<std::string>& prog_id) {
  if (!prog_id) return std::nullopt;
  return registry.read_default(class_key(*prog_id));
}

Json optional_text(const std::optional<std::string>& text) { return text ? Json(*text) : Json(nullptr); }

std::optional<std::string> backup_path(const AssocEnvironment& env) { return backup_location(env.variable); }

// Records the extension's current handler, unless the backup already has its first one.
std::optional<std::string> record_original(const AssocEnvironment& env, Backup& backup, const std::string& ext) {
  // The first entry must stay: once the extension has been taken, the registry holds the editor's
  // identifier, and recording again would replace the real original with it.
  if (backup.associations.count(ext)) return std::nullopt;
  ClassesRegistry& registry = *env.registry;
  Original original;
  original.prog_id = registry.read_default(extension_key(ext));
  original.had_value = original.prog_id.has_value();
  original.handler_name = handler_name_of(registry, original.prog_id);
  original.captured_at = env.now_ms();
  // The entry goes into a copy that replaces the caller's backup only once it is saved. After a
  // failed save the backup in memory lacks the entry, so a repeat of the extension later in the
  // list tries to save again instead of going on to the registry with nothing recorded.
  Backup updated = backup;
  updated.associations[ext] = original;
  if (auto failure = save_backup(backup_path(env), updated)) return failure;
  backup = std::move(updated);
  return std::nullopt;
}

// Writes the editor's keys for one extension; the extension's own key last, so that a
// failure never leaves it pointing at a half-made program identifier.
std::optional<std::string> take_extension(const AssocEnvironment& env, const std::string& ext) {
  platform::ExecutablePath program = env.program_path();
  if (!program.path) return "Cannot find the program path: " + program.error;
  const std::string prog_id = orveli_prog_id(ext);
  const std::string quoted = "\"" + *program.path + "\"";
  // For "md" this writes Orveli.md, its DefaultIcon and its shell\open\command, then .md. The
  // quotes keep a path with spaces in one piece, and Windows puts the document's path in place of
  // %1.
  const std::pair<std::string, std::string> writes[] = {
      {class_key(prog_id), "Orveli " + upper_ascii(ext) + " document"},
      {class_key(prog_id) + "\\DefaultIcon", quoted + ",0"},
      {class_key(prog_id) + "\\shell\\open\\command", quoted + " \"%1\""},
      {extension_key(ext), prog_id},
  };
  // Stops at the first failure and leaves the keys already written; a later assoc_set writes all
  // four again.
  for (const auto& [key, value] : writes) {
    if (auto failure = env.registry->write_default(key, value))
      return "Cannot write the registry (" + key + "): " + *failure;
  }
  return std::nullopt;
}

// Runs `step` for each extension, normalised, and gathers the outcome.
template <typename Step>
ChangeResult for_each_extension(const std::vector<std::string>& exts, Step step) {
  ChangeResult result;
  for (const std::string& given : exts) {
    // Both result lists name the normalised form, so ".TXT" is reported as "txt".
    const std::string ext = normalise_extension(given);
    // Checked before the registry or the backup is touched.
    auto failure = extension_refusal(ext);
    if (!failure) failure = step(ext);
    if (failure) {
      result.failed.push_back(ext + ": " + *failure);
    } else {
      result.changed.push_back(ext);
    }
  }
  return result;
}

uint64_t system_now_ms() {
  auto since = std::chrono::system_clock::now().time_since_epoch();
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
  // A clock set before 1970 gives a negative count, which would wrap to a huge number when made
  // unsigned.
  return ms < 0 ? 0 : uint64_t(ms);
}

}  // namespace

AssocEnvironment default_assoc_environment() {
  AssocEnvironment env;
  env.registry = &platform_classes_registry();
  env.variable = [](const std::string& name) -> std::optional<std::string> {
    const char* value = std::getenv(name.c_str());
    return value ? std::optional<std::string>(value) : std::nullopt;
  };
  env.now_ms = system_now_ms;
  env.program_path = platform::executable_path;
  return env;
}

AssocEnvironment& assoc_environment() {
  // Built once, on the first call, and handed out by reference, so a replaced member stays in
  // force for every later caller until it is put back.
  static AssocEnvironment env = default_assoc_environment();
  return env;
}

Json change_result_json(const ChangeResult& result) {
  return Json{{"changed", result.changed}, {"failed", result.failed}};
}

std::string orveli_prog_id(const std::string& ext) { return "Orveli." + ext; }

bool is_orveli_prog_id(const std::string& prog_id) {
  if (prog_id.size() < 7) return false;
  const char* prefix = "orveli.";
  // Folds ASCII letters by hand, which keeps the answer independent of the process locale:
  // "ORVELI.md" matches, "Orveli" is too short and "orvelix.md" fails at the seventh character.
  for (size_t i = 0; i < 7; ++i) {
    char c = prog_id[i];
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

Json assoc_status(const AssocEnvironment& env, const std::vector<std::string>& exts) {
  ClassesRegistry& registry = *env.registry;
  // Without a registry there is nothing to report, backups included.
  const bool available = registry.unavailable_reason().empty();
  const Backup backup = available ? load_backup(backup_path(env)) : Backup{};
  Json records = Json::array();
  for (const std::string& given : exts) {
    const std::string ext = normalise_extension(given);
    // An extension that cannot name a key of its own is reported as holding nothing.
    const bool readable = available && !extension_refusal(ext);
    const std::optional<std::string> prog_id = readable ? registry.read_default(extension_key(ext)) : std::nullopt;
    const std::optional<std::string> handler_name = available ? handler_name_of(registry, prog_id) : std::nullopt;
    auto entry = backup.associations.find(ext);
    const Original* original = entry == backup.associations.end() ? nullptr : &entry->second;
    // `backupProgId` is null both without a backup and for a backup of an extension that had no
    // handler; `backedUp` tells the two apart.
    records.push_back(Json{
        {"ext", ext},
        {"progId", optional_text(prog_id)},
        {"handlerName", optional_text(handler_name)},
        {"isOrveli", prog_id && is_orveli_prog_id(*prog_id)},
        {"backedUp", original != nullptr},
        {"backupProgId", original ? optional_text(original->prog_id) : Json(nullptr)},
        {"backupHandlerName", original ? optional_text(original->handler_name) : Json(nullptr)},
        {"hadValue", original ? original->had_value : false},
    });
  }
  return records;
}

ChangeResult assoc_set(const AssocEnvironment& env, const std::vector<std::string>& exts) {
  const std::string unavailable = env.registry->unavailable_reason();
  // Loaded once and shared by all steps: record_original adds to it, so each save also writes the
  // entries of the extensions before it.
  Backup backup = unavailable.empty() ? load_backup(backup_path(env)) : Backup{};
  return for_each_extension(exts, [&](const std::string& ext) -> std::optional<std::string> {
    if (!unavailable.empty()) return unavailable;
    // Recording must come first, because take_extension overwrites the value that is recorded. If
    // it fails, the registry is left alone.
    if (auto failure = record_original(env, backup, ext)) return failure;
    return take_extension(env, ext);
  });
}

// Does its own availability check, normalising and refusal, since it can also be called outside
// the loop.
std::optional<std::string> restore_one(const AssocEnvironment& env, const Backup& backup, const std::string& given) {
  if (std::string unavailable = env.registry->unavailable_reason(); !unavailable.empty()) return unavailable;
  const std::string ext = normalise_extension(given);
  if (auto refusal = extension_refusal(ext)) return refusal;
  auto entry = backup.associations.find(ext);
  if (entry == backup.associations.end()) return "no backup for this extension";
  const Original& original = entry->second;
  ClassesRegistry& registry = *env.registry;
  const std::string key = extension_key(ext);
  // No recorded identifier means the extension had no default value, so the value is cleared
  // rather than written as an empty text.
  if (original.prog_id) {
    if (auto failure = registry.write_default(key, *original.prog_id))
      return "Cannot write the registry (" + key + "): " + *failure;
  } else if (auto failure = registry.clear_default(key)) {
    return "Cannot clear the registry (" + key + "): " + *failure;
  }
  // The editor's class goes only after the extension has stopped naming it; the other way round, a
  // failed write would leave the extension pointing at a deleted class.
  registry.delete_tree(class_key(orveli_prog_id(ext)));
  // Compares optionals, so a cleared value passes when the read finds nothing and the original was
  // nullopt too.
  if (registry.read_default(key) != original.prog_id) return "restoration could not be verified";
  return std::nullopt;
}

ChangeResult assoc_restore(const AssocEnvironment& env, const std::vector<std::string>& exts) {
  // The backup is only read here, and its entries stay after a restore, so the same restore can be
  // run again.
  const Backup backup = load_backup(backup_path(env));
  return for_each_extension(exts, [&](const std::string& ext) { return restore_one(env, backup, ext); });
}

ChangeResult assoc_restore_all(const AssocEnvironment& env) {
  const Backup backup = load_backup(backup_path(env));
  std::vector<std::string> exts;
  // The map iterates in key order, which gives the result lists their sorted order.
  for (const auto& [ext, original] : backup.associations) exts.push_back(ext);
  return for_each_extension(exts, [&](const std::string& ext) { return restore_one(env, backup, ext); });
}

}  // namespace orveli
