// Arguments quoted for a Windows command line come back unchanged from the system's parser.
#if defined(_WIN32)
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/command_line.h"

namespace orveli::win32 {
namespace {

TEST(Win32CommandLine, QuotedArgumentsParseBackUnchanged) {
  // A backslash is special only in front of a quote: the last one of `C:\Program Files\` would
  // escape the closing quote if it were not doubled.
  const std::vector<std::wstring> args = {
      L"plain", L"", L"two words", L"C:\\Program Files\\", L"say \"hi\"", L"back\\\\slashes\\", L"tab\there", L"--app=http://127.0.0.1:1/#token=t",
  };
  // The system's parser takes the first word as the program name, so `args[i]` comes back as
  // `parsed[i + 1]`.
  std::wstring line = L"program.exe";
  for (const auto& arg : args) line += L" " + quote_argument(arg);
  int count = 0;
  LPWSTR* parsed = CommandLineToArgvW(line.c_str(), &count);
  ASSERT_NE(parsed, nullptr);
  ASSERT_EQ(count, int(args.size()) + 1);
  for (size_t i = 0; i < args.size(); ++i) EXPECT_EQ(std::wstring(parsed[i + 1]), args[i]) << i;
  LocalFree(parsed);
  // The round trip cannot show this, since a needlessly quoted argument parses back the same.
  EXPECT_EQ(quote_argument(L"plain"), L"plain");
}

}  // namespace
}  // namespace orveli::win32
#endif
