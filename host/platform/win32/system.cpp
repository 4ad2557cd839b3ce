// Win32 meaning of the system notions the host uses: drive letters, the profile folder,
// the user's name, the program's own path and the system's message table.
#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <filesystem>
#include <string>

#include "lib/app_identity.h"
#include "platform/platform.h"
#include "platform/win32/environment_variable.h"
#include "platform/win32/handles.h"
#include "platform/win32/wide.h"

namespace orveli::platform {

const PathRules& path_rules() {
  return windows_path_rules();
}

namespace {

// The volume name of a root, read into the documented 261 units; nullopt when it cannot
// be read (for a removable drive: no medium).
std::optional<std::string> volume_label(const std::wstring& root) {
  wchar_t name[MAX_PATH + 1] = {};
  // A drive without a medium must fail quietly, not ask the user to insert one.
  UINT previous = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  BOOL read = GetVolumeInformationW(root.c_str(), name, MAX_PATH + 1, nullptr, nullptr, nullptr, nullptr, 0);
  SetErrorMode(previous);
  if (!read) return std::nullopt;
  return win32::narrow_until_nul(name, MAX_PATH + 1);
}

// Unset and empty both give nullopt, so the caller can go on to its next candidate name.
std::optional<std::string> environment_text(const wchar_t* name) {
  std::wstring value = win32::environment_variable(name);
  if (value.empty()) return std::nullopt;
  // A value that is not valid UTF-16 is not the user's name.
  for (size_t i = 0; i < value.size(); ++i) {
    wchar_t unit = value[i];
    // A high surrogate followed by a low one is a valid pair and both units are stepped over; a
    // surrogate that reaches the next branch stands alone.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < value.size() && value[i + 1] >= 0xDC00 && value[i + 1] <= 0xDFFF) {
      ++i;
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      return std::nullopt;
    }
  }
  return win32::narrow(value);
}

}  // namespace

std::vector<Drive> list_drives() {
  std::vector<Drive> drives;
  DWORD mask = GetLogicalDrives();
  for (int bit = 0; bit < 26; ++bit) {
    // Bit 0 is A and bit 25 is Z: a mask of binary 1100 gives C and D.
    if (!(mask & (DWORD(1) << bit))) continue;
    std::string letter(1, char('A' + bit));
    std::string root = letter + ":\\";
    std::wstring wide_root = win32::widen(root);
    // The kind "fixed" stands unless a case below changes it, so a type without its own case is
    // also listed as fixed, with an empty label.
    Drive drive{letter, root, "", "fixed"};
    switch (GetDriveTypeW(wide_root.c_str())) {
      case DRIVE_REMOVABLE: {
        auto label = volume_label(wide_root);
        // Inside the switch this continues the for loop, so the drive is not pushed.
        if (!label) continue;  // no medium
        drive.kind = "removable";
        drive.label = *label;
        break;
      }
      case DRIVE_FIXED:
        drive.label = volume_label(wide_root).value_or("");
        break;
      case DRIVE_REMOTE:
        drive.kind = "network";
        break;
      case DRIVE_CDROM:
        drive.kind = "cdrom";
        break;
      case DRIVE_RAMDISK:
        drive.kind = "ram";
        drive.label = volume_label(wide_root).value_or("");
        break;
      default:
        break;
    }
    drives.push_back(std::move(drive));
  }
  return drives;
}

std::optional<std::string> probe_drive_root(const std::string& letter) {
  // A lower-case letter is refused, not converted: "C" goes on to the probe, "c" gives nullopt.
  if (letter.size() != 1 || letter[0] < 'A' || letter[0] > 'Z') return std::nullopt;
  std::string root = letter + ":\\";
  std::wstring wide_root = win32::widen(root);
  UINT previous = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  DWORD attributes = GetFileAttributesW(wide_root.c_str());
  SetErrorMode(previous);
  if (attributes == INVALID_FILE_ATTRIBUTES) return std::nullopt;
  return root;
}

std::optional<std::string> home_folder() {
  PWSTR path = nullptr;
  HRESULT result = SHGetKnownFolderPath(FOLDERID_Profile, 0, nullptr, &path);
  std::optional<std::string> home;
  if (SUCCEEDED(result) && path) home = win32::narrow(path);
  CoTaskMemFree(path);  // also when the call failed
  return home;
}

std::optional<std::filesystem::path> user_data_folder() {
  std::wstring local = win32::environment_variable(L"LOCALAPPDATA");
  // A relative value would depend on the current folder, so it counts as no data folder, as an
  // empty one does.
  if (local.empty() || !std::filesystem::path(local).is_absolute()) return std::nullopt;
  return std::filesystem::path(local) / kAppIdentifier;
}

std::string user_name() {
  for (const wchar_t* name : {L"USERNAME", L"USER"}) {
    if (auto value = environment_text(name); value && !value->empty()) return *value;
  }
  return "";
}

ExecutablePath executable_path() {
  std::wstring buffer(MAX_PATH, L'\0');
  while (true) {
    // A path that does not fit is cut and the answer equals the buffer size, so only a smaller
    // count proves it whole. The buffer doubles from 260 through 520 up to 33280 units, the first
    // size past the limit below, and is tried there once more before giving up.
    DWORD got = GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
    if (got == 0) return {std::nullopt, system_message(int(GetLastError()))};
    if (got < buffer.size()) {
      buffer.resize(got);
      return {win32::narrow(buffer), ""};
    }
    if (buffer.size() >= 32768) return {std::nullopt, system_message(ERROR_INSUFFICIENT_BUFFER)};
    buffer.resize(buffer.size() * 2);
  }
}

std::string system_message(int code) {
  wchar_t* text = nullptr;
  // Inserts such as %1 are left as they stand, since no arguments are passed for them.
  DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
  // With ALLOCATE_BUFFER the system makes the buffer and writes its address through this argument,
  // hence the cast; LocalFree must release it.
  DWORD length = FormatMessageW(flags, nullptr, DWORD(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message;
  if (length && text) message = win32::narrow(std::wstring_view(text, length));
  if (text) LocalFree(text);
  while (!message.empty() && (message.back() == ' ' || message.back() == '\r' || message.back() == '\n' ||
                              message.back() == '\t'))
    message.pop_back();
  if (message.empty()) message = "Unknown error " + std::to_string(code);
  return message;
}

unsigned long process_id() {
  return GetCurrentProcessId();
}

bool process_alive(unsigned long id) {
  if (id == 0) return false;
  // SYNCHRONIZE is the right the wait below needs; without it the wait would fail and a running
  // process would look ended.
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, DWORD(id));
  // No such process answers "invalid parameter"; one the user may not open runs all the same.
  if (!process) return GetLastError() != ERROR_INVALID_PARAMETER;
  // An ended process can still be opened while someone holds a handle to it, so opening alone
  // proves nothing. Its handle is signalled once it ends, and a zero wait that times out means it
  // still runs.
  bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  CloseHandle(process);
  return running;
}

}  // namespace orveli::platform
