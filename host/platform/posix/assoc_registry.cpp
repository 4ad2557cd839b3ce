// On Linux the program that opens a kind of file is the desktop's default application for
// its MIME type: the [Default Applications] group of the user's mimeapps.list (what
// `xdg-mime default` writes). The keys of the association service map onto it:
//
//   Software\Classes\.ext            the desktop entry that opens ext's MIME type; the
//                                    program's own entry reads as its identifier Orveli.ext
//   Software\Classes\<desktop id>    that entry's Name
//   Software\Classes\Orveli.ext\...  nothing to write: the installed desktop entry carries
//                                    the name, the icon and the open command
//
// Extensions of one MIME type (md and markdown) share one default.
#include <gio/gio.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "assoc/assoc_service.h"
#include "assoc/registry.h"
#include "lib/app_identity.h"

namespace orveli {
namespace {

namespace fs = std::filesystem;

constexpr const char* kClasses = "Software\\Classes\\";
constexpr const char* kDefaults = "Default Applications";

std::string own_desktop_id() { return std::string(kAppIdentifier) + ".desktop"; }

std::string variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The folders are read from the environment at every call (GLib keeps its first answer).
fs::path config_home() {
  std::string config = variable("XDG_CONFIG_HOME");
  if (!config.empty() && config.front() == '/') return config;
  return fs::path(variable("HOME")) / ".config";
}

fs::path mime_defaults_file() { return config_home() / "mimeapps.list"; }

std::vector<fs::path> data_folders() {
  std::vector<fs::path> folders;
  std::string data = variable("XDG_DATA_HOME");
  folders.push_back(!data.empty() && data.front() == '/' ? fs::path(data) : fs::path(variable("HOME")) / ".local" / "share");
  std::string system = variable("XDG_DATA_DIRS");
  if (system.empty()) system = "/usr/local/share:/usr/share";
  size_t start = 0;
  while (start <= system.size()) {
    size_t end = system.find(':', start);
    if (end == std::string::npos) end = system.size();
    std::string folder = system.substr(start, end - start);
    if (!folder.empty() && folder.front() == '/') folders.emplace_back(folder);
    start = end + 1;
  }
  return folders;
}

std::optional<fs::path> find_desktop_entry(const std::string& id) {
  if (id.empty() || id.find('/') != std::string::npos) return std::nullopt;
  for (const fs::path& folder : data_folders()) {
    fs::path candidate = folder / "applications" / id;
    std::error_code ec;
    if (fs::is_regular_file(candidate, ec)) return candidate;
  }
  return std::nullopt;
}

// The MIME type that the shared MIME database gives a file named *.ext.
std::optional<std::string> mime_type_of(const std::string& ext) {
  std::string name = "file." + ext;
  gboolean uncertain = FALSE;
  g_autofree char* type = g_content_type_guess(name.c_str(), nullptr, 0, &uncertain);
  if (!type) return std::nullopt;
  g_autofree char* mime = g_content_type_get_mime_type(type);
  if (!mime || std::string_view(mime) == "application/octet-stream") return std::nullopt;
  return std::string(mime);
}

struct Defaults {
  GKeyFile* file = g_key_file_new();
  ~Defaults() { g_key_file_free(file); }
};

// Loads the user's defaults; a missing file is an empty one. Any other failure is its text:
// a file we cannot read is never overwritten.
std::optional<std::string> load_defaults(Defaults& defaults) {
  g_autoptr(GError) error = nullptr;
  fs::path file = mime_defaults_file();
  if (g_key_file_load_from_file(defaults.file, file.c_str(), GKeyFileFlags(G_KEY_FILE_KEEP_COMMENTS | G_KEY_FILE_KEEP_TRANSLATIONS),
                                &error))
    return std::nullopt;
  if (g_error_matches(error, G_FILE_ERROR, G_FILE_ERROR_NOENT)) return std::nullopt;
  return "Cannot read " + file.string() + ": " + error->message;
}

std::optional<std::string> save_defaults(Defaults& defaults) {
  fs::path file = mime_defaults_file();
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  gsize length = 0;
  g_autofree char* text = g_key_file_to_data(defaults.file, &length, nullptr);
  g_autoptr(GError) error = nullptr;
  // Written to a new file and renamed over the old one.
  if (!g_file_set_contents(file.c_str(), text, gssize(length), &error)) return error->message;
  return std::nullopt;
}

class MimeDefaults final : public ClassesRegistry {
 public:
  std::string unavailable_reason() const override { return ""; }

  std::optional<std::string> read_default(const std::string& key) override {
    if (auto ext = extension_of(key)) {
      auto mime = mime_type_of(*ext);
      if (!mime) return std::nullopt;
      Defaults defaults;
      if (load_defaults(defaults)) return std::nullopt;
      g_auto(GStrv) ids = g_key_file_get_string_list(defaults.file, kDefaults, mime->c_str(), nullptr, nullptr);
      for (gchar** id = ids; id && *id; ++id) {
        if (!**id) continue;
        if (own_desktop_id() == *id) return orveli_prog_id(*ext);
        return std::string(*id);
      }
      return std::nullopt;
    }
    if (!key.starts_with(kClasses)) return std::nullopt;
    std::string id = key.substr(std::string_view(kClasses).size());
    if (id.find('\\') != std::string::npos) return std::nullopt;
    if (is_orveli_prog_id(id)) return std::string(kProductName);
    auto entry = find_desktop_entry(id);
    if (!entry) return std::nullopt;
    Defaults desktop;
    if (!g_key_file_load_from_file(desktop.file, entry->c_str(), G_KEY_FILE_KEEP_TRANSLATIONS, nullptr)) return std::nullopt;
    g_autofree char* name = g_key_file_get_locale_string(desktop.file, "Desktop Entry", "Name", nullptr, nullptr);
    return name ? std::optional<std::string>(name) : std::nullopt;
  }

  std::optional<std::string> write_default(const std::string& key, const std::string& value) override {
    auto ext = extension_of(key);
    // The program's own identifier is its desktop entry; nothing else is kept here.
    if (!ext) return key.starts_with(std::string(kClasses) + "Orveli.") ? std::nullopt : std::optional<std::string>("This key is not kept on Linux");
    std::string id = is_orveli_prog_id(value) ? own_desktop_id() : value;
    if (id == own_desktop_id() && !find_desktop_entry(id))
      return "Orveli's desktop entry is not installed; scripts/install-desktop-entry.sh puts it in place";
    auto mime = mime_type_of(*ext);
    if (!mime) return "This system knows no file type for ." + *ext;
    Defaults defaults;
    if (auto failure = load_defaults(defaults)) return failure;
    const gchar* list[] = {id.c_str(), nullptr};
    g_key_file_set_string_list(defaults.file, kDefaults, mime->c_str(), list, 1);
    return save_defaults(defaults);
  }

  std::optional<std::string> clear_default(const std::string& key) override {
    auto ext = extension_of(key);
    if (!ext) return std::nullopt;
    auto mime = mime_type_of(*ext);
    if (!mime) return std::nullopt;
    Defaults defaults;
    if (auto failure = load_defaults(defaults)) return failure;
    if (!g_key_file_remove_key(defaults.file, kDefaults, mime->c_str(), nullptr)) return std::nullopt;
    return save_defaults(defaults);
  }

  void delete_tree(const std::string&) override {}

 private:
  // "Software\Classes\.ext" -> "ext".
  static std::optional<std::string> extension_of(const std::string& key) {
    std::string prefix = std::string(kClasses) + ".";
    if (!key.starts_with(prefix) || key.size() == prefix.size()) return std::nullopt;
    std::string ext = key.substr(prefix.size());
    if (ext.find('\\') != std::string::npos) return std::nullopt;
    return ext;
  }
};

}  // namespace

ClassesRegistry& platform_classes_registry() {
  static MimeDefaults registry;
  return registry;
}

}  // namespace orveli
