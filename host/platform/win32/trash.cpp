// The recycle bin through the shell's file operation.
#include <windows.h>
#include <shellapi.h>

#include "platform/platform.h"
#include "platform/win32/wide.h"

namespace orveli::platform {

namespace {

// Undo allowed; no interface but the system's own warning when the item cannot be
// recycled and would be deleted for good.
constexpr FILEOP_FLAGS kRecycleFlags =
    FOF_SILENT | FOF_NOCONFIRMATION | FOF_ALLOWUNDO | FOF_NOCONFIRMMKDIR | FOF_NOERRORUI | FOF_WANTNUKEWARNING;
static_assert(kRecycleFlags == 0x4654);

// The shell operation answers its own codes for some failures, Win32 codes for others.
std::string shell_operation_text(int code) {
  switch (code) {
    case 0x71: return "The source and destination files are the same file";
    case 0x72: return "Multiple file paths were specified in the source buffer";
    case 0x7C: return "The path in the source or destination or both was invalid";
    case 0x78: return "Security settings denied access to the source";
    case 0x79: return "The source or destination path exceeded or would exceed the maximum path length";
    case 0x7E: case 0x80: return "The destination path is an existing file or folder";
    case 0x402: return "An unknown error occurred; the path may be invalid";
    case 0x10000: return "An unspecified error occurred on the destination";
    default: return system_message(code);
  }
}

}  // namespace

std::optional<std::string> move_to_trash(const std::string& path) {
  std::wstring wide = win32::widen(path);
  // The operation wants an absolute path, ended by two NULs.
  DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (size == 0) return system_message(int(GetLastError()));
  std::wstring from(size_t(size) + 1, L'\0');
  DWORD got = GetFullPathNameW(wide.c_str(), size, from.data(), nullptr);
  if (got == 0 || got >= size) return system_message(int(GetLastError()));
  from.resize(size_t(got) + 2, L'\0');

  SHFILEOPSTRUCTW operation{};
  operation.wFunc = FO_DELETE;
  operation.pFrom = from.c_str();
  operation.fFlags = kRecycleFlags;
  int result = SHFileOperationW(&operation);
  if (result != 0) {
    std::string text = shell_operation_text(result);
    while (!text.empty() && (text.back() == '.' || text.back() == ' ')) text.pop_back();
    return text;
  }
  if (operation.fAnyOperationsAborted) return std::string("The operation was cancelled");
  return std::nullopt;
}

}  // namespace orveli::platform
