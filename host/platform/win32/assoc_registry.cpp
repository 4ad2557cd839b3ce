// File associations in the registry under HKEY_CURRENT_USER (Software\Classes and the
// per-user extension choices).
#include <windows.h>

#include <string>

#include "assoc/registry.h"
#include "platform/platform.h"
#include "platform/win32/handles.h"
#include "platform/win32/wide.h"

namespace orveli {
namespace {

// Takes the code the registry call returned, since these functions report errors that way rather
// than through GetLastError. Code 5 gives the system's text followed by " (os error 5)".
std::string registry_error(LSTATUS code) {
  return platform::system_message(int(code)) + " (os error " + std::to_string(code) + ")";
}

// Holds no state: each method opens the key it needs under HKEY_CURRENT_USER. For write_default
// and clear_default nullopt means success, while for read_default it means no text was obtained.
class Win32Registry final : public ClassesRegistry {
 public:
  std::string unavailable_reason() const override { return ""; }

  // Asks for the size first, then reads into a buffer of that size. The value may change between
  // the two calls, so a read that no longer fits starts over with a fresh size, four attempts in
  // all.
  std::optional<std::string> read_default(const std::string& key) override {
    win32::RegistryKey handle;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, win32::widen(key).c_str(), 0, KEY_READ, handle.out()) != ERROR_SUCCESS)
      return std::nullopt;
    DWORD type = 0;
    DWORD bytes = 0;
    // RRF_NOEXPAND: a REG_EXPAND_SZ is read as it is stored, like the other text types.
    DWORD flags = RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_RT_REG_MULTI_SZ | RRF_NOEXPAND;
    for (int attempt = 0; attempt < 4; ++attempt) {
      if (RegGetValueW(handle.get(), nullptr, nullptr, flags, &type, nullptr, &bytes) != ERROR_SUCCESS)
        return std::nullopt;
      // One character more than reported: 10 bytes give 6 characters, so `size` goes in as 12.
      // RegGetValueW then sets it to the bytes it actually stored.
      std::wstring buffer(bytes / sizeof(wchar_t) + 1, L'\0');
      DWORD size = DWORD(buffer.size() * sizeof(wchar_t));
      LSTATUS code = RegGetValueW(handle.get(), nullptr, nullptr, flags, &type, buffer.data(), &size);
      if (code == ERROR_MORE_DATA) continue;  // it grew meanwhile
      if (code != ERROR_SUCCESS) return std::nullopt;
      // A list of texts reads as its first one.
      return win32::narrow_until_nul(buffer.data(), size / sizeof(wchar_t));
    }
    return std::nullopt;
  }

  // RegCreateKeyExW opens the key if it exists and otherwise creates it, with any missing parents.
  // A null value name addresses the key's default value.
  std::optional<std::string> write_default(const std::string& key, const std::string& value) override {
    win32::RegistryKey handle;
    LSTATUS code = RegCreateKeyExW(HKEY_CURRENT_USER, win32::widen(key).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                   KEY_SET_VALUE, nullptr, handle.out(), nullptr);
    if (code != ERROR_SUCCESS) return registry_error(code);
    std::wstring text = win32::widen(value);
    // The length is in bytes and includes the terminating NUL: "abc" is stored as (3 + 1) * 2 = 8
    // bytes.
    code = RegSetValueExW(handle.get(), nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          DWORD((text.size() + 1) * sizeof(wchar_t)));
    if (code != ERROR_SUCCESS) return registry_error(code);
    return std::nullopt;
  }

  std::optional<std::string> clear_default(const std::string& key) override {
    win32::RegistryKey handle;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, win32::widen(key).c_str(), 0, KEY_SET_VALUE, handle.out()) != ERROR_SUCCESS)
      return std::nullopt;
    LSTATUS code = RegDeleteValueW(handle.get(), nullptr);
    // A key that had no default value is already in the wanted state, so that counts as success.
    if (code == ERROR_SUCCESS || code == ERROR_FILE_NOT_FOUND) return std::nullopt;
    return registry_error(code);
  }

  // RegDeleteKeyW refuses a key that still has subkeys, so the contents go first. Both results are
  // dropped: the caller is not told whether anything was deleted.
  void delete_tree(const std::string& key) override {
    (void)RegDeleteTreeW(HKEY_CURRENT_USER, win32::widen(key).c_str());
    (void)RegDeleteKeyW(HKEY_CURRENT_USER, win32::widen(key).c_str());
  }
};

}  // namespace

// Built on the first call and shared by later ones; the reference stays valid until the program's
// static objects are destroyed.
ClassesRegistry& platform_classes_registry() {
  static Win32Registry registry;
  return registry;
}

}  // namespace orveli
