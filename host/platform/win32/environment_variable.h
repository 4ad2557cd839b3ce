#pragma once
// Reading one variable of the process environment in UTF-16, as Win32 keeps it.
#include <string>

namespace orveli::win32 {

// The variable's value; empty when it is unset, empty, or changed while being read.
std::wstring environment_variable(const wchar_t* name);

}  // namespace orveli::win32
