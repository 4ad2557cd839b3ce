#pragma once
// The one pair of conversions between the host's UTF-8 text and the UTF-16 of Win32 calls.
// Both are total: malformed input (a bad UTF-8 sequence, a lone surrogate) becomes U+FFFD
// instead of failing, so a strange name can still be shown and reported.
#include <string>
#include <string_view>

namespace orveli::win32 {

std::wstring widen(std::string_view text);
std::string narrow(std::wstring_view text);

// A UTF-16 buffer taken up to its first NUL (or its end), then narrowed.
std::string narrow_until_nul(const wchar_t* text, size_t capacity);

}  // namespace orveli::win32
