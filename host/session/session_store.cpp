/*
 * Keeps open tabs and unsaved text on disk so that a later start can bring them back. load comes
 * first: it records the claim that write_text, save_index and drop then require, takes over the
 * folders of ended instances by renaming them, and lists what each session holds. After that the
 * page can read texts, write its own in chunks, save the index and drop what it took over. mutex_
 * guards claim_; write_text holds it for the claim check alone, while load, save_index and drop
 * hold it throughout.
 */
#include "session/session_store.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <vector>

#include "fsops/file_commands.h"
#include "lib/command.h"
#include "platform/platform.h"

namespace orveli {

namespace fs = std::filesystem;

namespace {

constexpr const char* kIndexName = "session.json";
constexpr const char* kSetAside = "set-aside";
constexpr const char* kTakenOver = "Another page of this window keeps the session now";

std::string random_hex(size_t digits) {
  std::random_device device;
  std::string out;
  static const char* hex = "0123456789abcdef";
  while (out.size() < digits) out += hex[device() % 16];
  return out;
}

std::string utf8_name(const fs::path& path) {
  auto text = path.u8string();
  return std::string(text.begin(), text.end());
}

// Built from a u8string so the bytes are read as UTF-8; a plain std::string would be taken in the
// system's code page on Windows.
fs::path from_utf8(const std::string& text) {
  return fs::path(std::u8string(text.begin(), text.end()));
}

// A tag unique within the process, for the partial files of the store's writes.
std::string next_tag(const char* kind) {
  static std::atomic<uint64_t> counter{0};
  return kind + std::to_string(++counter);
}

Json whole_write(const std::string& tag) {
  return Json{{"tag", tag}, {"append", false}, {"last", true}, {"mtime", 0}};
}

bool is_index(const Json& index) {
  return index.is_object() && index.contains("tabs") && index["tabs"].is_array();
}

}  // namespace

bool is_session_text_name(std::string_view file) {
  constexpr std::string_view suffix = ".txt";
  if (file.size() <= suffix.size() || file.substr(file.size() - suffix.size()) != suffix) return false;
  std::string_view key = file.substr(0, file.size() - suffix.size());
  if (key.size() > 32) return false;
  return std::all_of(key.begin(), key.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  });
}

SessionStore::SessionStore(fs::path root, unsigned long process, std::function<bool(unsigned long)> alive,
                           uint64_t bound)
    : root_(std::move(root)),
      process_(process),
      alive_(std::move(alive)),
      bound_(bound),
      instance_(std::to_string(process) + "-" + random_hex(8)) {}

std::optional<fs::path> SessionStore::default_root() {
  std::optional<fs::path> data = platform::user_data_folder();
  if (!data) return std::nullopt;
  return *data / "sessions";
}

// The instance's own folder or one it took over: for 4312-1a2b3c4d, the name 4312-1a2b3c4d+1
// matches, while a bare trailing + does not.
bool SessionStore::is_own(const std::string& name) const {
  return name == instance_ || (name.size() > instance_.size() + 1 && name.compare(0, instance_.size(), instance_) == 0 &&
                               name[instance_.size()] == '+');
}

void SessionStore::check_claim(const std::string& claim) const {
  // The empty test matters before the first load, when claim_ is empty too and an empty claim
  // would match.
  if (claim.empty() || claim != claim_) throw CommandFailure(kTakenOver);
}

// The process id a session folder's name starts with; nullopt for folders of another form.
std::optional<unsigned long> SessionStore::owner_of(const std::string& name) const {
  size_t dash = name.find('-');
  // One to ten digits, a dash and something after it: 4312-1a2b3c4d+1 gives 4312, while set-aside
  // fails at its first letter.
  if (dash == 0 || dash == std::string::npos || dash > 10 || dash + 1 == name.size()) return std::nullopt;
  for (size_t i = 0; i < dash; ++i)
    if (name[i] < '0' || name[i] > '9') return std::nullopt;
  return std::stoul(name.substr(0, dash));
}

// Moves a single file or a whole folder, as load and drop need, into a folder of its own; the time
// in milliseconds keeps repeated moves of the same session apart.
fs::path SessionStore::set_aside(const fs::path& file, const std::string& folder) {
  auto now = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch());
  fs::path into = root_ / kSetAside / (std::to_string(now.count()) + "-" + folder);
  std::error_code ignored;
  fs::create_directories(into, ignored);
  fs::rename(file, into / file.filename(), ignored);
  return into;
}

Json SessionStore::load(const std::string& claim) {
  std::lock_guard lock(mutex_);
  if (claim.empty()) throw CommandFailure(kTakenOver);
  // From here on, later calls with the former claim fail in check_claim.
  claim_ = claim;
  std::error_code error;
  fs::create_directories(root_, error);
  if (error) throw CommandFailure("The backup folder cannot be made: " + error.message());

  // Names are gathered first because the takeover below renames entries of this same folder.
  std::vector<std::string> folders;
  for (const auto& entry : fs::directory_iterator(root_, error))
    if (entry.is_directory()) folders.push_back(utf8_name(entry.path().filename()));

  // Sessions of ended instances become this one's: renamed in one step, so of two starts at
  // once only one takes each. A process id that is this process's own now belonged to an
  // ended instance before it.
  int next = 1;
  for (const std::string& name : folders) {
    if (name == kSetAside || is_own(name)) continue;
    std::optional<unsigned long> owner = owner_of(name);
    if (!owner || (*owner != process_ && alive_(*owner))) continue;
    // The number starts at 1 again on each load, so those in use are stepped over: with +1 and +2
    // present the next session becomes +3.
    fs::path taken;
    do taken = root_ / from_utf8(instance_ + "+" + std::to_string(next++));
    while (fs::exists(taken, error));
    // A failed rename, for instance when another start was quicker, is passed over; the scan below
    // lists what is really there.
    fs::rename(root_ / from_utf8(name), taken, error);
  }

  // Scanned anew, since a reloaded page must also get the sessions that an earlier load took over.
  std::vector<std::string> own;
  for (const auto& entry : fs::directory_iterator(root_, error)) {
    std::string name = utf8_name(entry.path().filename());
    if (entry.is_directory() && is_own(name)) own.push_back(name);
  }
  // This instance's own session first, then those taken over in the order taken.
  std::sort(own.begin(), own.end(), [](const std::string& a, const std::string& b) {
    // Length first, so +9 comes before +10, and the name without a suffix, being shortest, leads.
    return a.size() != b.size() ? a.size() < b.size() : a < b;
  });

  Json sessions = Json::array();
  Json aside = nullptr;
  for (const std::string& name : own) {
    fs::path folder = root_ / from_utf8(name);
    Json index = nullptr;
    fs::path index_file = folder / kIndexName;
    if (fs::exists(index_file, error)) {
      std::stringstream text;
      {
        // Closed before it may be moved aside: Windows renames no open file.
        std::ifstream in(index_file, std::ios::binary);
        text << in.rdbuf();
      }
      // The false turns off exceptions: broken JSON comes back as a discarded value.
      index = Json::parse(text.str(), nullptr, false);
      if (index.is_discarded() || !is_index(index)) {
        aside = utf8_name(set_aside(index_file, name));
        index = nullptr;
      }
    }
    Json texts = Json::array();
    for (const auto& entry : fs::directory_iterator(folder, error)) {
      std::string file = utf8_name(entry.path().filename());
      if (entry.is_regular_file() && is_session_text_name(file)) texts.push_back(file);
    }
    sessions.push_back(Json{{"name", name}, {"index", index}, {"texts", texts}});
  }
  return Json{{"instance", instance_}, {"sessions", sessions}, {"setAside", aside}};
}

std::string SessionStore::read_text(const std::string& name, const std::string& file) const {
  if (!is_own(name) || !is_session_text_name(file)) throw CommandFailure("No such kept text");
  std::ifstream in(root_ / from_utf8(name) / from_utf8(file), std::ios::binary);
  if (!in) throw CommandFailure("No such kept text");
  std::stringstream text;
  // An empty file sets the fail bit on text, not on in, so it is returned as an empty string.
  text << in.rdbuf();
  if (in.bad()) throw CommandFailure("The kept text cannot be read");
  return text.str();
}

Json SessionStore::write_text(const std::string& claim, const std::string& key, const Json& args, std::string_view body) {
  {
    std::lock_guard lock(mutex_);
    check_claim(claim);
  }
  const std::string file = key + ".txt";
  if (!is_session_text_name(file)) throw CommandFailure("Bad text key");
  const bool append = args.at("append").get<bool>();
  // Checked on the first chunk, against the other texts in this instance's own folder. The file
  // being replaced is left out, or rewriting a large text would count it twice: 500 MiB of others
  // plus a total of 20 MiB is refused at the default bound of 512, whatever the old version held.
  if (!append) {
    double total = args.at("total").get<double>();
    uint64_t kept = 0;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(own(), error)) {
      std::string name = utf8_name(entry.path().filename());
      if (name != file && entry.is_regular_file(error) && is_session_text_name(name)) kept += entry.file_size(error);
    }
    if (total < 0 || double(kept) + total > double(bound_))
      throw CommandFailure("The backup store is full (512 MiB of unsaved text); this document is not kept");
  }
  Json chunk{{"tag", args.at("tag")}, {"append", append}, {"last", args.at("last")}, {"mtime", 0}};
  // A text kept before may stay in part: the range it names is copied from the kept file,
  // and only when that file is still the one the page wrote (its identity from that write).
  for (const char* name : {"keep", "ifId"})
    if (auto it = args.find(name); it != args.end()) chunk[name] = *it;
  return write_file_chunk(chunk, utf8_name(own() / file), file, body);
}

void SessionStore::save_index(const std::string& claim, const Json& index) {
  std::lock_guard lock(mutex_);
  check_claim(claim);
  if (!is_index(index)) throw CommandFailure("A session needs its list of tabs");
  std::set<std::string> named;
  for (const Json& tab : index["tabs"])
    if (tab.is_object() && tab.contains("text") && tab["text"].is_string()) named.insert(tab["text"].get<std::string>());
  std::string bytes = index.dump();
  // The index goes first: a stop between the two steps leaves unneeded texts, not an index whose
  // texts are gone.
  write_file_chunk(whole_write(next_tag("s")), utf8_name(own() / kIndexName), kIndexName, bytes);
  // Nothing of a document is kept once it is saved or closed.
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(own(), error)) {
    std::string name = utf8_name(entry.path().filename());
    if (is_session_text_name(name) && !named.count(name)) fs::remove(entry.path(), error);
  }
}

void SessionStore::drop(const std::string& claim, const std::string& name, bool aside) {
  std::lock_guard lock(mutex_);
  check_claim(claim);
  if (!is_own(name)) throw CommandFailure("No such session");
  std::error_code error;
  if (aside) {
    set_aside(root_ / from_utf8(name), name);
    return;
  }
  // Removing a folder that is already gone is no error, so a repeated drop succeeds.
  fs::remove_all(root_ / from_utf8(name), error);
  if (error) throw CommandFailure("The session cannot be removed: " + error.message());
}

}  // namespace orveli
