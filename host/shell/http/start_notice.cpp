#include "shell/http/start_notice.h"

#include <cstdlib>
#include <iostream>

#include "lib/app_identity.h"

#if defined(_WIN32)
#include <windows.h>

#include <string_view>

#include "platform/win32/wide.h"
#endif

namespace orveli {

void show_start_notice(const std::string& text) {
  std::cerr << kProductName << ": " << text << std::endl;
#if defined(_WIN32)
  // The test runs read the standard error stream instead; nobody would close the box.
  if (const char* quiet = std::getenv("ORVELI_NOTICES_ON_STDERR"); quiet && std::string_view(quiet) == "1") return;
  MessageBoxW(nullptr, win32::widen(text).c_str(), win32::widen(kProductName).c_str(),
              MB_OK | MB_ICONERROR | MB_SETFOREGROUND | MB_TOPMOST);
#endif
}

#if defined(_WIN32)
namespace {

// The page's window is a browser app window whose title is the page's: "Orveli", or a
// document's name followed by " - Orveli".
BOOL CALLBACK raise_if_page_window(HWND window, LPARAM found) {
  if (!IsWindowVisible(window) || GetWindow(window, GW_OWNER)) return TRUE;
  wchar_t title[512];
  int length = GetWindowTextW(window, title, 512);
  if (length <= 0) return TRUE;
  std::wstring_view text(title, size_t(length));
  if (text != L"Orveli" && !text.ends_with(L" - Orveli")) return TRUE;
  wchar_t kind[64];
  if (GetClassNameW(window, kind, 64) <= 0 || std::wstring_view(kind).find(L"Chrome_WidgetWin") != 0) return TRUE;
  if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
  SetForegroundWindow(window);
  *reinterpret_cast<bool*>(found) = true;
  return FALSE;
}

}  // namespace
#endif

void bring_page_window_to_front() {
#if defined(_WIN32)
  // Only the process the user just started may take the foreground: this one, before it ends.
  bool found = false;
  EnumWindows(raise_if_page_window, reinterpret_cast<LPARAM>(&found));
#endif
}

}  // namespace orveli
