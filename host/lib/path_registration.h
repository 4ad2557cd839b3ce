#pragma once
// Makes sure the program's folder is on the user's PATH, at every start. The outcome is
// never shown; a failure is one line on the standard error stream.
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orveli {

// The user's persistent environment: where the PATH value lives, and the variables
// that %NAME% references expand to.
class EnvironmentStore {
 public:
  enum class ValueType { Plain, Expandable };  // REG_SZ, REG_EXPAND_SZ on Windows
  struct PathValue {
    std::string text;
    ValueType type = ValueType::Plain;
  };
  struct ReadResult {
    std::optional<PathValue> value;  // nullopt: no PATH value yet
    std::string error;               // non-empty: the read failed with this reason
  };

  virtual ~EnvironmentStore() = default;
  virtual ReadResult read_path() = 0;
  // Writes the value with its type; returns "" or the reason of the failure.
  virtual std::string write_path(const PathValue& value) = 0;
  // Tells running programs that the environment changed (result ignored).
  virtual void broadcast_change() = 0;
  // Exact look-up of a variable of the current process environment.
  virtual std::optional<std::string> variable(std::string_view name) = 0;
  // Every variable, for the case-insensitive fallback look-up.
  virtual std::vector<std::pair<std::string, std::string>> variables() = 0;
};

// The store of this platform. On Linux it does nothing: packages put the program on
// PATH, and a user's shell start-up files are not ours to edit.
EnvironmentStore& platform_environment_store();

// Comparison form of a PATH piece: %NAME% expanded (exact name, then any case), white
// space trimmed, surrounding quotes removed, trailing slashes removed, ASCII lower case.
std::string normalise_path_entry(std::string_view entry, EnvironmentStore& store);

// Adds `program_folder` to the stored PATH unless an equivalent entry is there.
// Returns "" on success (or nothing to do), else the reason; the reason has also been
// written to `errors` as "Orveli: could not register on the PATH: <reason>".
std::string register_folder_on_path(const std::string& program_folder, EnvironmentStore& store, std::ostream& errors);

// The start-up step: the running executable's folder, the platform's store, stderr.
void register_on_path();

}  // namespace orveli
