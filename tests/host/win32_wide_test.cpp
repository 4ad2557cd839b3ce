// The UTF-8 / UTF-16 pair every Win32 call goes through.
#if defined(_WIN32)
#include <gtest/gtest.h>

#include "platform/win32/wide.h"

namespace orveli::win32 {
namespace {

TEST(Wide, RoundTripsTextOutsideAsciiAndTheBmp) {
  const std::string text = "Grüße, Ж, 日本語, 😀 and 𐐀";
  const std::wstring wide = widen(text);
  EXPECT_EQ(narrow(wide), text);
  EXPECT_EQ(widen("ü"), std::wstring(1, wchar_t(0xFC)));
  EXPECT_EQ(widen("😀"), (std::wstring{wchar_t(0xD83D), wchar_t(0xDE00)})) << "a surrogate pair";
  EXPECT_EQ(narrow(std::wstring{wchar_t(0xD83D), wchar_t(0xDE00)}), "😀");
  EXPECT_EQ(widen(""), L"");
  EXPECT_EQ(narrow(L""), "");
  EXPECT_EQ(widen(std::string("a\0b", 3)), std::wstring(L"a\0b", 3)) << "an inner NUL is kept";
}

TEST(Wide, ReplacesMalformedInputWithReplacementCharacters) {
  const std::wstring fffd(1, wchar_t(0xFFFD));
  const std::vector<std::pair<std::string, std::wstring>> utf8_cases = {
      {"\xFF", fffd},                                  // never a UTF-8 byte
      {"a\x80z", L"a" + fffd + L"z"},                  // a lone continuation byte
      {"\xC0\xAF", fffd + fffd},                       // an overlong slash
      {"\xE2\x82", fffd + fffd},                       // cut short at the end
      {"\xE2\x82x", fffd + fffd + L"x"},               // cut short before ASCII
      {"\xED\xA0\x80", fffd + fffd + fffd},            // an encoded surrogate
      {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd}, // above U+10FFFF
  };
  for (const auto& [input, expected] : utf8_cases) EXPECT_EQ(widen(input), expected) << testing::PrintToString(input);

  const std::vector<std::pair<std::wstring, std::string>> utf16_cases = {
      {std::wstring{L'a', wchar_t(0xD800), L'b'}, "a\xEF\xBF\xBD" "b"},  // a lone high surrogate
      {std::wstring{wchar_t(0xDC00), L'x'}, "\xEF\xBF\xBDx"},            // a lone low surrogate
      {std::wstring{wchar_t(0xD83D)}, "\xEF\xBF\xBD"},                   // high surrogate at the end
      {std::wstring{wchar_t(0xDE00), wchar_t(0xD83D)}, "\xEF\xBF\xBD\xEF\xBF\xBD"},  // pair in the wrong order
  };
  for (const auto& [input, expected] : utf16_cases) EXPECT_EQ(narrow(input), expected);
}

TEST(Wide, TakesABufferUpToItsFirstNul) {
  wchar_t buffer[8] = {L'l', L'a', L'b', L'e', L'l', 0, L'x', L'y'};
  EXPECT_EQ(narrow_until_nul(buffer, 8), "label");
  wchar_t full[3] = {L'a', L'b', L'c'};
  EXPECT_EQ(narrow_until_nul(full, 3), "abc") << "no NUL: the whole buffer";
}

}  // namespace
}  // namespace orveli::win32
#endif
