// The user's PATH lives in the registry: the value "Path" of HKEY_CURRENT_USER\Environment.
#include <windows.h>

#include <string>

#include "lib/path_registration.h"
#include "platform/win32/handles.h"
#include "platform/win32/wide.h"

namespace orveli {

namespace {

// Reads and writes the user's stored PATH in the registry, announces changes to other programs,
// and looks up variables of the running process. The two sources are separate: a value stored by
// write_path does not show up in variable or variables, which read this process's own environment.
// Writing does not announce itself, so broadcast_change has to be called after it. The store keeps
// no state between calls; each registry access opens its own key, which closes on return.
constexpr wchar_t kKeyName[] = L"Environment";
constexpr wchar_t kValueName[] = L"Path";
constexpr DWORD kValueBufferBytes = 65536;

std::string open_failure(LSTATUS code) {
  return "Cannot open the registry key (Environment): error " + std::to_string(code);
}

class RegistryEnvironmentStore final : public EnvironmentStore {
 public:
  // A missing value gives no PathValue and an empty error, while a real failure gives no PathValue
  // and a message, so callers must check the error to tell them apart.
  ReadResult read_path() override {
    win32::RegistryKey key;
    if (LSTATUS code = RegOpenKeyExW(HKEY_CURRENT_USER, kKeyName, 0, KEY_READ, key.out()); code != ERROR_SUCCESS)
      return {std::nullopt, open_failure(code)};
    // 65536 bytes make 32768 UTF-16 units.
    std::wstring buffer(kValueBufferBytes / sizeof(wchar_t), L'\0');
    DWORD type = 0;
    DWORD bytes = kValueBufferBytes;
    LSTATUS code =
        RegQueryValueExW(key.get(), kValueName, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &bytes);
    if (code == ERROR_FILE_NOT_FOUND) return {std::nullopt, ""};  // no PATH of our own yet
    if (code != ERROR_SUCCESS)  // a value longer than the buffer is ERROR_MORE_DATA (234)
      return {std::nullopt, "Cannot read the registry value (Path): error " + std::to_string(code)};
    PathValue value;
    value.type = type == REG_EXPAND_SZ ? ValueType::Expandable : ValueType::Plain;
    // The query has replaced `bytes` with the size of the data read. Registry strings need not end
    // in a NUL, so the length limits the conversion too.
    value.text = win32::narrow_until_nul(buffer.data(), bytes / sizeof(wchar_t));
    return {value, ""};
  }

  std::string write_path(const PathValue& value) override {
    win32::RegistryKey key;
    if (LSTATUS code = RegOpenKeyExW(HKEY_CURRENT_USER, kKeyName, 0, KEY_READ | KEY_SET_VALUE, key.out());
        code != ERROR_SUCCESS)
      return open_failure(code);
    std::wstring text = win32::widen(value.text);
    // The type must survive a read and write back: stored as REG_SZ, references such as
    // %USERPROFILE% would no longer be expanded.
    DWORD type = value.type == ValueType::Expandable ? REG_EXPAND_SZ : REG_SZ;
    // For "C:\a" this is (4 + 1) * 2 = 10 bytes.
    DWORD bytes = DWORD((text.size() + 1) * sizeof(wchar_t));  // the NUL included
    LSTATUS code = RegSetValueExW(key.get(), kValueName, 0, type, reinterpret_cast<const BYTE*>(text.c_str()), bytes);
    if (code != ERROR_SUCCESS) return "Cannot write the registry value (Path): error " + std::to_string(code);
    return "";
  }

  void broadcast_change() override {
    DWORD_PTR ignored = 0;
    // The 5000 ms limit applies to each window in turn, and hung ones are passed over, so the call
    // can block for longer than that in total.
    SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"Environment"),
                        SMTO_ABORTIFHUNG, 5000, &ignored);
  }

  std::optional<std::string> variable(std::string_view name) override {
    std::wstring wide = win32::widen(name);
    // An empty name or one holding "=" names no variable (GetEnvironmentVariableW would
    // read the hidden per-drive entries).
    if (wide.empty() || wide.find(L'=') != std::wstring::npos) return std::nullopt;
    DWORD size = GetEnvironmentVariableW(wide.c_str(), nullptr, 0);
    // The size counts the NUL, so a variable set to an empty value gives 1 here and ends as an
    // empty string, not nullopt.
    if (size == 0) return std::nullopt;
    std::wstring value(size, L'\0');
    DWORD got = GetEnvironmentVariableW(wide.c_str(), value.data(), size);
    // On success the count leaves out the NUL and is below `size`; a value that grew between the
    // calls returns the larger size it needs.
    if (got >= size) return std::nullopt;
    value.resize(got);
    return win32::narrow(value);
  }

  std::vector<std::pair<std::string, std::string>> variables() override {
    std::vector<std::pair<std::string, std::string>> out;
    wchar_t* block = GetEnvironmentStringsW();
    if (!block) return out;
    // The block is a run of NUL-terminated strings closed by an empty one.
    for (const wchar_t* entry = block; *entry; entry += std::wcslen(entry) + 1) {
      std::wstring_view text(entry);
      // Skip the leading "=" of the hidden per-drive entries ("=C:=C:\work").
      size_t eq = text.find(L'=', 1);
      if (eq == std::wstring_view::npos) continue;
      // "=C:=C:\work" is listed as the name "=C:" with the value "C:\work", a name that variable()
      // refuses.
      out.emplace_back(win32::narrow(text.substr(0, eq)), win32::narrow(text.substr(eq + 1)));
    }
    FreeEnvironmentStringsW(block);
    return out;
  }
};

}  // namespace

EnvironmentStore& platform_environment_store() {
  static RegistryEnvironmentStore store;
  return store;
}

}  // namespace orveli
