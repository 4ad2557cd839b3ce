#pragma once
// What the Windows tests share: whether Wine runs them (it lacks a few Windows features,
// which the tests then skip with the reason), and a real folder addressed on its drive.
#if defined(_WIN32)
#include <windows.h>

#include <string>

namespace orveli::test {

// Wine's ntdll exports its version; Windows' does not.
inline bool under_wine() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

}  // namespace orveli::test

#define ORVELI_SKIP_UNDER_WINE(reason) \
  do {                                 \
    if (::orveli::test::under_wine()) GTEST_SKIP() << "Wine: " << reason; \
  } while (false)

#endif
