// The resources of orveli.exe, read back from the built program beside this test: a windowed
// program with the product's icon in the usual sizes, its version information and its
// application manifest.
#if defined(_WIN32)
#include <gtest/gtest.h>
#include <windows.h>

#include <set>
#include <string>
#include <vector>

namespace orveli::test {
namespace {

std::wstring program_beside_tests() {
  wchar_t own[MAX_PATH];
  DWORD length = GetModuleFileNameW(nullptr, own, MAX_PATH);
  std::wstring path(own, length);
  return path.substr(0, path.find_last_of(L"\\/") + 1) + L"orveli.exe";
}

class ProgramResources : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = program_beside_tests();
    // Mapped as data, the program is not run and its imports are not resolved, yet its resources
    // can be looked up.
    module_ = LoadLibraryExW(path_.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module_, nullptr) << "orveli.exe is built beside the tests; error " << GetLastError();
  }
  void TearDown() override {
    // TearDown also runs when the assertion in SetUp failed, and module_ is then still null.
    if (module_) FreeLibrary(module_);
  }

  // Copies the bytes by their recorded size, so inner NULs survive and the result does not depend
  // on the module staying loaded. A missing resource gives an empty string. The arguments are type
  // then name, the reverse of FindResourceW.
  std::string resource(LPCWSTR type, LPCWSTR name) {
    HRSRC found = FindResourceW(module_, name, type);
    if (!found) return {};
    HGLOBAL loaded = LoadResource(module_, found);
    auto* bytes = static_cast<const char*>(LockResource(loaded));
    return std::string(bytes, SizeofResource(module_, found));
  }

  std::wstring path_;
  HMODULE module_ = nullptr;
};

TEST_F(ProgramResources, IsAWindowedProgram) {
  std::string image;
  HANDLE file = CreateFileW(path_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  image.resize(4096);
  DWORD got = 0;
  ReadFile(file, image.data(), DWORD(image.size()), &got, nullptr);
  CloseHandle(file);
  auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(image.data());
  ASSERT_EQ(dos->e_magic, IMAGE_DOS_SIGNATURE);
  // e_lfanew is the file offset of the PE header, which has to lie within the 4096 bytes read
  // above.
  auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(image.data() + dos->e_lfanew);
  EXPECT_EQ(nt->OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
}

TEST_F(ProgramResources, CarryTheIconFrom16To256Pixels) {
  std::string group = resource(RT_GROUP_ICON, MAKEINTRESOURCEW(1));
  ASSERT_GE(group.size(), 6u);
  // GRPICONDIR: reserved, type 1, count; then 14 bytes per image, its width first (0 = 256).
  unsigned count = unsigned(uint8_t(group[4])) | unsigned(uint8_t(group[5])) << 8;
  ASSERT_EQ(group.size(), 6u + 14u * count);
  std::set<unsigned> widths;
  for (unsigned i = 0; i < count; ++i) {
    // The cast matters where char is signed: a width of 128 is stored as 0x80 and would otherwise
    // turn negative.
    unsigned width = uint8_t(group[6 + 14 * i]);
    widths.insert(width == 0 ? 256 : width);
    // The last two bytes of each entry name the RT_ICON resource holding the image, low byte
    // first: 03 00 means id 3. Looking it up proves that the directory does not point to an absent
    // image.
    unsigned id = unsigned(uint8_t(group[6 + 14 * i + 12])) | unsigned(uint8_t(group[6 + 14 * i + 13])) << 8;
    EXPECT_FALSE(resource(RT_ICON, MAKEINTRESOURCEW(id)).empty()) << "icon image " << id;
  }
  for (unsigned size : {16u, 24u, 32u, 48u, 64u, 128u, 256u}) EXPECT_TRUE(widths.count(size)) << size << " pixels";
}

TEST_F(ProgramResources, CarryTheProductsVersionInformation) {
  std::string block = resource(RT_VERSION, MAKEINTRESOURCEW(VS_VERSION_INFO));
  ASSERT_FALSE(block.empty());
  // The query names a string table by language and code page in hexadecimal, 0409 and 04B0. The
  // pointer received leads into block, so the text is copied out; a missing entry becomes an empty
  // string and fails its comparison.
  auto text = [&](const wchar_t* name) {
    wchar_t* value = nullptr;
    UINT length = 0;
    std::wstring query = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    if (!VerQueryValueW(block.data(), query.c_str(), reinterpret_cast<void**>(&value), &length) || !value) return std::wstring();
    return std::wstring(value);
  };
  EXPECT_EQ(text(L"ProductName"), L"Orveli");
  EXPECT_EQ(text(L"ProductVersion"), L"1.1.0");
  EXPECT_EQ(text(L"FileDescription"), L"Orveli - a fast, professional, skinnable text and code editor");
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  // Each half packs two 16-bit numbers, the more significant one on top: 1.1 is 0x00010001, and
  // the rest of 1.1.0 leaves the lower half at 0. These must change together with the
  // ProductVersion text.
  EXPECT_EQ(fixed->dwProductVersionMS, (1u << 16) | 1u);
  EXPECT_EQ(fixed->dwProductVersionLS, 0u);
}

TEST_F(ProgramResources, CarryTheApplicationManifest) {
  // A missing manifest comes back empty, so every part below is then reported by name. The parts
  // are plain substrings, found wherever they stand in the XML.
  std::string manifest = resource(RT_MANIFEST, MAKEINTRESOURCEW(1));
  for (const char* part : {"PerMonitorV2", "<activeCodePage", ">UTF-8<", "<longPathAware", ">true<", "asInvoker",
                           "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}", "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",
                           "{1f676c76-80e1-4239-95bb-83d0f6d0da78}", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"})
    EXPECT_NE(manifest.find(part), std::string::npos) << part;
}

}  // namespace
}  // namespace orveli::test
#endif
