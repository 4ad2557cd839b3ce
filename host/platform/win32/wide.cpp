/*
 * Walks the text one character at a time in both directions, splitting a code point above U+FFFF
 * into two surrogates in widen and joining them again in narrow; narrow_until_nul finds the length
 * and leaves the rest to narrow.
 */
#include "platform/win32/wide.h"

#include "lib/utf8.h"

namespace orveli::win32 {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

}  // namespace

std::wstring widen(std::string_view text) {
  std::wstring out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    // A byte that starts no character becomes U+FFFD, and the text after it is still read.
    const Utf8Char decoded = decode_utf8_at(text, i);
    char32_t cp = decoded.code.value_or(kReplacement);
    i += decoded.length;
    if (cp < 0x10000) {
      out.push_back(wchar_t(cp));
    } else {
      // U+1F600 leaves 0xF600: the upper ten bits, 0x3D, give 0xD83D, and the lower ten, 0x200,
      // give 0xDE00.
      cp -= 0x10000;
      out.push_back(wchar_t(0xD800 | cp >> 10));
      out.push_back(wchar_t(0xDC00 | (cp & 0x3FF)));
    }
  }
  return out;
}

std::string narrow(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t unit = char32_t(static_cast<uint16_t>(text[i]));
    // A high surrogate in the last place has no partner to read and falls through to the
    // replacement below.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size()) {
      char32_t low = char32_t(static_cast<uint16_t>(text[i + 1]));
      if (low >= 0xDC00 && low <= 0xDFFF) {
        append_utf8(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00), out);
        ++i;
        continue;
      }
    }
    append_utf8(unit >= 0xD800 && unit <= 0xDFFF ? kReplacement : unit, out);
  }
  return out;
}

std::string narrow_until_nul(const wchar_t* text, size_t capacity) {
  size_t length = 0;
  while (length < capacity && text[length] != L'\0') ++length;
  return narrow(std::wstring_view(text, length));
}

}  // namespace orveli::win32
