#pragma once
// The part of the registry that file associations use: keys under HKEY_CURRENT_USER and
// their default values. Common code (normalisation, the backup, restoring and its check)
// talks to this interface only; each platform provides one implementation, and the tests
// an in-memory one.
#include <optional>
#include <string>

namespace orveli {

class ClassesRegistry {
 public:
  virtual ~ClassesRegistry() = default;

  // "" when this system keeps file associations here; otherwise the sentence that every
  // change is refused with (nothing is read, written or backed up then).
  virtual std::string unavailable_reason() const = 0;

  // The default value of `key` (a path below HKEY_CURRENT_USER such as
  // "Software\Classes\.txt") when it is text (REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ);
  // nullopt for a missing key or value, or a value of another type.
  virtual std::optional<std::string> read_default(const std::string& key) = 0;

  // Sets the default value of `key` as REG_SZ, creating the key and any missing parents.
  // Answers nullopt on success, else the system's error text.
  virtual std::optional<std::string> write_default(const std::string& key, const std::string& value) = 0;

  // Deletes the default value of `key`. A key that cannot be opened for writing, or a value
  // that is not there, is success (nullopt); any other failure answers the system's text.
  virtual std::optional<std::string> clear_default(const std::string& key) = 0;

  // Deletes `key` with all its subkeys; failures are ignored.
  virtual void delete_tree(const std::string& key) = 0;
};

// This platform's registry. On systems without one, every change is refused with a
// sentence and every read is an absence.
ClassesRegistry& platform_classes_registry();

}  // namespace orveli
