// POSIX meaning of the system notions the host uses.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "lib/app_identity.h"
#include "platform/platform.h"

namespace orveli::platform {

const PathRules& path_rules() {
  return posix_path_rules();
}

namespace {

// stat follows symbolic links, so a link to a folder counts as one; a path that cannot be examined
// does not.
bool is_folder(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Drives are folders. ORVELI_DRIVES ("C=/;D=/media/usb") replaces the default table of
// one drive C at "/"; malformed entries and folders that do not exist are left out, as a
// removable drive with no medium is.
std::vector<Drive> drives_from_environment() {
  const char* spec = std::getenv("ORVELI_DRIVES");
  std::vector<Drive> drives;
  // Only an unset or empty variable gives the default drive. A text whose entries are all left out
  // gives an empty list.
  if (!spec || !*spec) {
    drives.push_back(Drive{"C", "/", "", "fixed"});
    return drives;
  }
  std::string text(spec);
  size_t start = 0;
  // `end` is the text's size for the last entry, so `start` then passes it and the loop stops. A
  // trailing ';' yields one empty item, which is skipped below.
  while (start <= text.size()) {
    size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    std::string item = text.substr(start, end - start);
    start = end + 1;
    auto eq = item.find('=');
    // The '=' must directly follow a single character: "D=/media/usb" passes, "DD=/media/usb" and
    // "=/media/usb" do not.
    if (eq != 1) continue;
    char letter = item[0];
    // Lower case is folded first, so "d=" and "D=" name the same drive: 'd' is 100, and 100 - 32
    // is 68, 'D'.
    if (letter >= 'a' && letter <= 'z') letter = char(letter - 32);
    if (letter < 'A' || letter > 'Z') continue;
    std::string root = item.substr(2);
    if (root.empty() || root.front() != '/' || !is_folder(root)) continue;
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    std::string label;
    // The last folder name serves as label: "/media/usb/" has lost its final slash by now and
    // gives "usb". The root itself keeps an empty label.
    if (root != "/") label = root.substr(root.find_last_of('/') + 1);
    // Reached only by an entry that passed the checks above, so a malformed repeat of a letter
    // leaves the earlier drive in place.
    auto same = std::find_if(drives.begin(), drives.end(), [&](const Drive& d) { return d.id[0] == letter; });
    if (same != drives.end()) drives.erase(same);  // a later entry for a letter wins
    drives.push_back(Drive{std::string(1, letter), root, label, "fixed"});
  }
  std::sort(drives.begin(), drives.end(), [](const Drive& a, const Drive& b) { return a.id < b.id; });
  return drives;
}

}  // namespace

std::vector<Drive> list_drives() {
  return drives_from_environment();
}

std::optional<std::string> probe_drive_root(const std::string&) {
  // A letter means nothing outside the table on this system.
  return std::nullopt;
}

// HOME counts only when absolute; otherwise the password database is asked for the real user's
// folder. The result is copied because getpwuid's storage may be overwritten by a later call.
std::optional<std::string> home_folder() {
  const char* home = std::getenv("HOME");
  if (home && *home == '/') return std::string(home);
  if (passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && *entry->pw_dir == '/') return std::string(entry->pw_dir);
  return std::nullopt;
}

// A relative XDG_DATA_HOME is ignored like an unset one. Unlike home_folder, this does not turn to
// the password database, so without an absolute HOME there may be no answer. Nothing is created
// here; only the path is built.
std::optional<std::filesystem::path> user_data_folder() {
  const char* data = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  if (data && *data == '/') return std::filesystem::path(data) / kAppIdentifier;
  if (home && *home == '/') return std::filesystem::path(home) / ".local" / "share" / kAppIdentifier;
  return std::nullopt;
}

// USERNAME wins over USER, and an empty value counts as unset.
std::string user_name() {
  for (const char* name : {"USERNAME", "USER"}) {
    const char* value = std::getenv(name);
    if (value && *value) return value;
  }
  return "";
}

ExecutablePath executable_path() {
  std::string buffer(4096, '\0');
  ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
  if (length < 0) return {std::nullopt, std::strerror(errno)};
  // readlink writes no terminating NUL; its return value alone tells where the path ends.
  buffer.resize(size_t(length));
  return {buffer, ""};
}

std::string system_message(int code) {
  std::string text = std::strerror(code);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  return text;
}

}  // namespace orveli::platform
