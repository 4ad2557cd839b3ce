// Launching on Windows: the shell's "open" verb for files and web addresses, cmd.exe for
// command lines and, for a terminal, Windows Terminal with cmd.exe as the fallback.
#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include <string>

#include "platform/platform.h"
#include "platform/win32/command_line.h"
#include "platform/win32/handles.h"
#include "platform/win32/wide.h"

namespace orveli::platform {

using win32::quote_argument;

namespace {

// cmd.exe of the system folder, never one found in the current folder.
std::wstring command_interpreter() {
  wchar_t folder[MAX_PATH] = {};
  UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return L"cmd.exe";
  return std::wstring(folder, length) + L"\\cmd.exe";
}

// Starts a program without waiting for it; nullopt or the system's failure text.
std::optional<std::string> start_process(const wchar_t* program, std::wstring line, const std::wstring& folder,
                                         DWORD flags) {
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(program, line.data(), nullptr, nullptr, FALSE, flags, nullptr,
                      folder.empty() ? nullptr : folder.c_str(), &startup, &process))
    return system_message(int(GetLastError()));
  win32::UniqueHandle thread(process.hThread);
  win32::UniqueHandle owner(process.hProcess);
  return std::nullopt;
}

// The shell's verbs may use COM objects; each pooled thread enters an apartment for the
// length of the call.
class ComApartment {
 public:
  ComApartment() : entered_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {}
  ~ComApartment() {
    if (entered_) CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

 private:
  bool entered_;
};

}  // namespace

std::optional<std::string> open_with_default(const std::string& target) {
  ComApartment apartment;
  std::wstring wide = win32::widen(target);
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof(info);
  info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
  info.lpVerb = L"open";
  info.lpFile = wide.c_str();
  info.nShow = SW_SHOWNORMAL;
  if (ShellExecuteExW(&info)) return std::nullopt;
  DWORD code = GetLastError();
  // The plain call as a second way: some handlers only answer it.
  auto result = reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  if (result > 32) return std::nullopt;
  return system_message(int(code ? code : DWORD(result)));
}

std::optional<std::string> run_command_line(const std::string& folder, const std::string& line) {
  // The line goes to the interpreter as the user wrote it: running it is the point.
  std::wstring program = command_interpreter();
  std::wstring command = quote_argument(program) + L" /C " + win32::widen(line);
  return start_process(program.c_str(), command, win32::widen(folder), CREATE_NEW_CONSOLE);
}

std::optional<std::string> open_terminal(const std::string& folder) {
  std::wstring wide = win32::widen(folder);
  if (!start_process(nullptr, L"wt.exe -d " + quote_argument(wide), wide, 0)) return std::nullopt;
  std::wstring program = command_interpreter();
  return start_process(program.c_str(), quote_argument(program), wide, CREATE_NEW_CONSOLE);
}

}  // namespace orveli::platform
