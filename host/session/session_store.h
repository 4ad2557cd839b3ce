#pragma once
// The backup store of open tabs and unsaved text, one folder per running instance under the
// user's data folder:
//
//   sessions/<pid>-<random>/session.json      the tabs (written whole, in one step)
//   sessions/<pid>-<random>/<key>.txt          the unsaved text of one document, UTF-8
//   sessions/<pid>-<random>+<n>/               a session taken over from an ended instance
//   sessions/set-aside/<when>-<folder>/        what could not be read, kept for the user
//
// Every file goes through the durable write of saves (partial file, flush, rename, folder
// flush). A session whose process no longer runs is taken over by the next instance that
// loads: renamed into its own name in one step, so two starts never both take it.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "lib/json.h"

namespace orveli {

// The most unsaved text one instance keeps (512 MiB); past it a text is refused and the page
// asks about that document on close as without backups.
inline constexpr uint64_t kSessionTextBound = 512ull << 20;

class SessionStore {
 public:
  // `root` is the sessions folder; `process` this instance's process id; `alive` tells
  // whether another process id still runs.
  SessionStore(std::filesystem::path root, unsigned long process,
               std::function<bool(unsigned long)> alive, uint64_t bound = kSessionTextBound);

  // The store of this program: <user data folder>/sessions (the program's own data folder,
  // com.corvane.orveli under the system's); nullopt without one.
  static std::optional<std::filesystem::path> default_root();

  const std::string& instance() const { return instance_; }

  // Makes `claim` the page that keeps this instance's session (a reloaded page takes over
  // from the one before it), takes over the sessions of ended instances and answers
  // {instance, sessions: [{name, index, texts}], setAside}. A session.json that cannot be read
  // is moved to set-aside (index null, its texts still listed); setAside names that folder.
  Json load(const std::string& claim);

  // The bytes of text file `file` of session `name` (one of this instance's).
  std::string read_text(const std::string& name, const std::string& file) const;

  // One chunk of document `key`'s text (fs_write's arguments tag, append, last and the
  // optional keep and ifId; `total` is the whole text's size, checked against the bound on the
  // first chunk). Answers the kept file's entry after the last chunk, null before.
  Json write_text(const std::string& claim, const std::string& key, const Json& args, std::string_view body);

  // Replaces session.json with `index` and removes the texts it no longer names.
  void save_index(const std::string& claim, const Json& index);

  // Removes a session this instance took over, once its work is in this instance's own; with
  // `aside`, moves it to set-aside instead (some of it could not be brought back).
  void drop(const std::string& claim, const std::string& name, bool aside = false);

 private:
  std::filesystem::path own() const { return root_ / instance_; }
  bool is_own(const std::string& name) const;
  void check_claim(const std::string& claim) const;
  std::optional<unsigned long> owner_of(const std::string& name) const;
  std::filesystem::path set_aside(const std::filesystem::path& file, const std::string& folder);

  std::filesystem::path root_;
  unsigned long process_;
  std::function<bool(unsigned long)> alive_;
  uint64_t bound_;
  std::string instance_;
  mutable std::mutex mutex_;
  std::string claim_;
};

// A text file name of the store: a key of 1 to 32 letters and digits and ".txt".
bool is_session_text_name(std::string_view file);

}  // namespace orveli
