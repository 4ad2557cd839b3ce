#include "platform/win32/environment_variable.h"

#include <windows.h>

namespace orveli::win32 {

std::wstring environment_variable(const wchar_t* name) {
  DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
  if (size == 0) return {};
  std::wstring value(size, L'\0');
  DWORD got = GetEnvironmentVariableW(name, value.data(), size);
  // A value that grew between the two calls does not fit: `got` is then the size it needs.
  value.resize(got < size ? got : 0);
  return value;
}

}  // namespace orveli::win32
