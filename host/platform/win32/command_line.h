#pragma once
// Building a Windows command line from separate arguments.
#include <string>

namespace orveli::win32 {

// Quotes one argument so that CommandLineToArgvW reads it back unchanged.
std::wstring quote_argument(const std::wstring& arg);

}  // namespace orveli::win32
