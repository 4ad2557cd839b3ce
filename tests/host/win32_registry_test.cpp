// PATH registration and the association registry against the real registry (Wine's own
// in the Windows test run). The user's values are saved first and put back afterwards.
#if defined(_WIN32)
// The sandbox brings Boost.Asio, which needs winsock2.h ahead of windows.h.
#include "sandbox.h"

#include <windows.h>
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "assoc/assoc_service.h"
#include "assoc/registry.h"
#include "lib/path_registration.h"
#include "platform/win32/wide.h"

namespace orveli {
namespace {

using ValueType = EnvironmentStore::ValueType;

// Holds a registry value as its type tag plus undecoded bytes. A saved value can therefore go back
// byte for byte whatever its type, and a test can check the type and the terminating NUL, which a
// plain string would hide.
struct RawValue {
  DWORD type = REG_NONE;
  std::vector<BYTE> bytes;
};

// An empty result covers a key that does not open, an absent value and a failed second query
// alike. write_raw takes the same empty optional as an order to delete, so what this returns can
// be handed straight back to it. A null value_name addresses the key's default value.
std::optional<RawValue> read_raw(const wchar_t* key_name, const wchar_t* value_name) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, key_name, 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
  RawValue raw;
  DWORD size = 0;
  std::optional<RawValue> out;
  // With a null data pointer the first query reports just the type and the size in bytes; the
  // second fills a buffer of that size. Should the value grow in between, the second query fails
  // and the result stays empty.
  if (RegQueryValueExW(key, value_name, nullptr, &raw.type, nullptr, &size) == ERROR_SUCCESS) {
    raw.bytes.resize(size);
    if (RegQueryValueExW(key, value_name, nullptr, &raw.type, raw.bytes.data(), &size) == ERROR_SUCCESS) out = raw;
  }
  RegCloseKey(key);
  return out;
}

// Returns void because ASSERT_EQ needs that. A failed assertion leaves only this helper, so the
// calling test is marked failed but runs on.
void write_raw(const wchar_t* key_name, const wchar_t* value_name, const std::optional<RawValue>& raw) {
  HKEY key = nullptr;
  // Opens the key if it exists and creates it otherwise, so a write also works on a key that is
  // not there yet. This happens before the delete branch too.
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, key_name, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  if (raw) RegSetValueExW(key, value_name, 0, raw->type, raw->bytes.data(), DWORD(raw->bytes.size()));
  else RegDeleteValueW(key, value_name);
  RegCloseKey(key);
}

// The + 1 takes in the NUL that c_str() guarantees. With two-byte wchar_t, L"ab" becomes 6 bytes:
// two letters and the terminator.
RawValue text_value(DWORD type, const std::wstring& text) {
  RawValue raw{type, {}};
  const BYTE* bytes = reinterpret_cast<const BYTE*>(text.c_str());
  raw.bytes.assign(bytes, bytes + (text.size() + 1) * sizeof(wchar_t));
  return raw;
}

// Nothing is stripped: 6 stored bytes come back as 3 units, the last one the NUL. That is why the
// expectations below append L'\0' to the text they compare with.
std::wstring text_of(const RawValue& raw) {
  return std::wstring(reinterpret_cast<const wchar_t*>(raw.bytes.data()), raw.bytes.size() / sizeof(wchar_t));
}

class RegistryPath : public ::testing::Test {
 protected:
  // An absent value is saved as an empty optional, so TearDown deletes whatever the test left
  // instead of writing an empty one. GoogleTest runs TearDown after a failed ASSERT as well. The
  // tests share this one real value, so they must not run side by side.
  void SetUp() override { saved_ = read_raw(L"Environment", L"Path"); }
  void TearDown() override { write_raw(L"Environment", L"Path", saved_); }

  // Keeps the two outputs of a registration apart: the returned reason, empty on success, and the
  // text written to the error stream, which stays in last_errors_ until the next call.
  std::string register_folder(const std::string& folder) {
    std::ostringstream errors;
    std::string reason = register_folder_on_path(folder, platform_environment_store(), errors);
    last_errors_ = errors.str();
    return reason;
  }
  std::string last_errors_;

 private:
  std::optional<RawValue> saved_;
};

// The space and the letters outside ASCII are deliberate test data: the folder has to survive the
// trip from UTF-8 to the registry's UTF-16 and back into the comparison.
const std::string kFolder = "C:\\Program Files\\Orveli Ünïcode";

TEST_F(RegistryPath, AMissingValueIsCreatedAsPlainTextOnceOnly) {
  write_raw(L"Environment", L"Path", std::nullopt);
  EXPECT_EQ(register_folder(kFolder), "");
  auto value = read_raw(L"Environment", L"Path");
  ASSERT_TRUE(value.has_value());
  EXPECT_EQ(value->type, DWORD(REG_SZ));
  EXPECT_EQ(text_of(*value), win32::widen(kFolder) + L'\0') << "stored with its terminating NUL";
  EXPECT_EQ(register_folder(kFolder), "");
  EXPECT_EQ(text_of(*read_raw(L"Environment", L"Path")), win32::widen(kFolder) + L'\0') << "a second start adds nothing";
}

TEST_F(RegistryPath, AnExpandableValueKeepsItsTypeAndReferences) {
  // The text already ends in a semicolon, and registration still puts its own separator before the
  // folder, hence the ";;" expected below. %SystemRoot% must stay unexpanded and the type
  // REG_EXPAND_SZ, or the reference would be frozen or no longer resolved.
  write_raw(L"Environment", L"Path", text_value(REG_EXPAND_SZ, L"%SystemRoot%\\tools;"));
  EXPECT_EQ(register_folder(kFolder), "");
  auto value = read_raw(L"Environment", L"Path");
  ASSERT_TRUE(value.has_value());
  EXPECT_EQ(value->type, DWORD(REG_EXPAND_SZ));
  EXPECT_EQ(text_of(*value), L"%SystemRoot%\\tools;;" + win32::widen(kFolder) + L'\0');
}

TEST_F(RegistryPath, AReferenceToTheFolderThroughTheEnvironmentIsRecognised) {
  // Set in this process alone, where the registration code looks it up when it expands the entry
  // for comparison. The stored type is REG_SZ, so expansion does not depend on REG_EXPAND_SZ.
  SetEnvironmentVariableW(L"ORVELI_TEST_BASE", L"C:\\Program Files");
  // The second entry differs from kFolder in four ways at once: surrounding quotes, a variable
  // reference in another case, ORVELI in capitals and a trailing backslash. Expanded and unquoted
  // it reads C:\Program Files\ORVELI Ünïcode\, which must still count as the same folder.
  const std::wstring path = L"C:\\x;\"%orveli_test_base%\\ORVELI Ünïcode\\\"";
  write_raw(L"Environment", L"Path", text_value(REG_SZ, path));
  EXPECT_EQ(register_folder(kFolder), "");
  EXPECT_EQ(text_of(*read_raw(L"Environment", L"Path")), path + L'\0') << "recognised: nothing written";
  // Only ASCII letters compare without case: other letters must match as written.
  const std::wstring other_case = L"%orveli_test_base%\\ORVELI ÜNÏCODE";
  // Here Ü is the same in both spellings and N, C, O, D and E fold as ASCII, so the one difference
  // left is Ï against ï. That alone makes the entry another folder, and kFolder is appended.
  write_raw(L"Environment", L"Path", text_value(REG_SZ, other_case));
  EXPECT_EQ(register_folder(kFolder), "");
  EXPECT_EQ(text_of(*read_raw(L"Environment", L"Path")), other_case + L";" + win32::widen(kFolder) + L'\0');
  // A null value removes the variable, so later tests in this process do not see it.
  SetEnvironmentVariableW(L"ORVELI_TEST_BASE", nullptr);
}

TEST_F(RegistryPath, AValueLongerThanTheBufferIsAReadFailure) {
  write_raw(L"Environment", L"Path", text_value(REG_SZ, std::wstring(40000, L'x')));
  // Error 234 is ERROR_MORE_DATA, what Windows reports when the data exceeds the buffer offered;
  // here that is 40000 units plus the NUL, 80002 bytes. The same reason must be returned and, with
  // a prefix and a newline, printed.
  EXPECT_EQ(register_folder(kFolder), "Cannot read the registry value (Path): error 234");
  EXPECT_EQ(last_errors_, "Orveli: could not register on the PATH: Cannot read the registry value (Path): error 234\n");
}

// The association keys live under a test-only name, removed afterwards.
class RegistryClasses : public ::testing::Test {
 protected:
  // Removes the whole subtree, so keys a test creates at any depth below kBase go too. The first
  // read in the next test relies on finding nothing there.
  void TearDown() override { registry().delete_tree(kBase); }
  static ClassesRegistry& registry() { return platform_classes_registry(); }
  static constexpr const char* kBase = "Software\\Classes\\OrveliTest.zz";
};

TEST_F(RegistryClasses, WritesReadsAndClearsDefaultValues) {
  ClassesRegistry& reg = registry();
  EXPECT_EQ(reg.unavailable_reason(), "");
  const std::string key = std::string(kBase) + "\\shell\\open\\command";
  EXPECT_EQ(reg.read_default(key), std::nullopt);
  // write_default and clear_default return an optional error, so nullopt means success here,
  // whereas from read_default it means there is no text to return.
  EXPECT_EQ(reg.write_default(key, "\"C:\\Orveli\\orveli.exe\" \"%1\" ü"), std::nullopt) << "parents are created";
  EXPECT_EQ(reg.read_default(key), std::optional<std::string>("\"C:\\Orveli\\orveli.exe\" \"%1\" ü"));
  EXPECT_EQ(reg.clear_default(key), std::nullopt);
  EXPECT_EQ(reg.read_default(key), std::nullopt);
  EXPECT_EQ(reg.clear_default(key), std::nullopt) << "a value that is not there";
  EXPECT_EQ(reg.clear_default(std::string(kBase) + "\\absent"), std::nullopt) << "a key that does not open";
  reg.delete_tree(kBase);
  EXPECT_EQ(reg.read_default(std::string(kBase) + "\\shell"), std::nullopt);
}

TEST_F(RegistryClasses, ReadsOnlyTextValuesAndExpandableOnesAsStored) {
  ClassesRegistry& reg = registry();
  ASSERT_EQ(reg.write_default(kBase, "x"), std::nullopt);
  const std::wstring wide_base = win32::widen(kBase);
  // Goes past ClassesRegistry to plant a value type of the test's choosing. The null name selects
  // the default value, and the same path works because both sides address HKEY_CURRENT_USER.
  write_raw(wide_base.c_str(), nullptr, text_value(REG_EXPAND_SZ, L"%SystemRoot%\\x"));
  EXPECT_EQ(reg.read_default(kBase), std::optional<std::string>("%SystemRoot%\\x"));
  RawValue number{REG_DWORD, {1, 0, 0, 0}};
  write_raw(wide_base.c_str(), nullptr, number);
  EXPECT_EQ(reg.read_default(kBase), std::nullopt) << "a number is no program identifier";
}

// The whole association service on the real registry: two test-only extensions, one with
// an earlier handler and one without, taken and put back.
class RegistryAssociations : public ::testing::Test {
 protected:
  void SetUp() override {
    env_ = default_assoc_environment();
    // Sends the backup file into the sandbox and reports every other variable as unset, so the
    // user's own backup and settings stay out of the test.
    env_.variable = [this](const std::string& name) -> std::optional<std::string> {
      if (name == "ORVELI_ASSOC_BACKUP_FILE") return box_.at("backup.json");
      return std::nullopt;
    };
    // Clears keys that an interrupted earlier run may have left, which would otherwise look like
    // existing handlers.
    TearDown();
  }
  void TearDown() override {
    for (const char* key : {".zzorveli", "Orveli.zzorveli", ".zzorvelinew", "Orveli.zzorvelinew", "OrveliTest.Handler"})
      registry().delete_tree(std::string("Software\\Classes\\") + key);
  }
  static ClassesRegistry& registry() { return platform_classes_registry(); }
  static std::optional<std::string> value(const std::string& key) {
    return registry().read_default("Software\\Classes\\" + key);
  }

  test::Sandbox box_;
  AssocEnvironment env_;
};

TEST_F(RegistryAssociations, TakesExtensionsAndPutsTheirHandlersBack) {
  ASSERT_EQ(registry().write_default("Software\\Classes\\.zzorveli", "OrveliTest.Handler"), std::nullopt);
  ASSERT_EQ(registry().write_default("Software\\Classes\\OrveliTest.Handler", "Test handler"), std::nullopt);

  // The leading space, the dot and the capitals must all be normalised away: " .ZZORVELI" comes
  // back as "zzorveli", the form used for keys and results.
  ChangeResult taken = assoc_set(env_, {" .ZZORVELI", "zzorvelinew"});
  EXPECT_EQ(taken.changed, (std::vector<std::string>{"zzorveli", "zzorvelinew"}));
  EXPECT_TRUE(taken.failed.empty());
  // The path is quoted because it may contain spaces; the icon value then adds ",0" for the
  // program's first icon, and the command adds "%1" for the document.
  const std::string program = "\"" + *platform::executable_path().path + "\"";
  EXPECT_EQ(value(".zzorveli"), std::optional<std::string>("Orveli.zzorveli"));
  EXPECT_EQ(value("Orveli.zzorveli"), std::optional<std::string>("Orveli ZZORVELI document"));
  EXPECT_EQ(value("Orveli.zzorveli\\DefaultIcon"), std::optional<std::string>(program + ",0"));
  EXPECT_EQ(value("Orveli.zzorveli\\shell\\open\\command"), std::optional<std::string>(program + " \"%1\""));
  Json status = assoc_status(env_, {"zzorveli", "zzorvelinew"});
  EXPECT_EQ(status[0]["isOrveli"], true);
  // The earlier handler can only come from the backup now, since the extension's default value
  // already names Orveli.zzorveli. Its display name is the default value of the OrveliTest.Handler
  // key written above.
  EXPECT_EQ(status[0]["backupProgId"], "OrveliTest.Handler");
  EXPECT_EQ(status[0]["backupHandlerName"], "Test handler");
  EXPECT_EQ(status[1]["hadValue"], false);

  ChangeResult restored = assoc_restore_all(env_);
  EXPECT_EQ(restored.changed, (std::vector<std::string>{"zzorveli", "zzorvelinew"}));
  EXPECT_TRUE(restored.failed.empty());
  EXPECT_EQ(value(".zzorveli"), std::optional<std::string>("OrveliTest.Handler"));
  EXPECT_EQ(value(".zzorvelinew"), std::nullopt) << "no earlier handler: the default value is cleared";
  EXPECT_EQ(value("Orveli.zzorveli"), std::nullopt) << "the editor's program identifier is removed";
  EXPECT_EQ(value("Orveli.zzorvelinew\\shell\\open\\command"), std::nullopt);
  EXPECT_EQ(assoc_status(env_, {"zzorveli"})[0]["backedUp"], true) << "the backup stays for the next turn";
}

}  // namespace
}  // namespace orveli
#endif
