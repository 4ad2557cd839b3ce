// Reading and writing UTF-8 one character at a time: what counts as a character, and that
// every code point written reads back as itself.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "lib/utf8.h"

namespace orveli {
namespace {

// A row with no code stands for bytes that form no character; such rows still expect length 1, so
// a reader that steps by the length moves on by one byte and cannot stall.
struct Case {
  const char* what;
  std::string bytes;
  std::optional<char32_t> code;
  size_t length;
};

TEST(Utf8, ReadsCharactersAndRefusesWhatIsNotOne) {
  // Several rows sit just past an edge: C0 80 would be U+0000 spelled in two bytes, ED A0 80 would
  // be U+D800, and F4 90 80 80 would be U+110000.
  const Case cases[] = {
      {"ASCII", "a", U'a', 1},
      {"two bytes", "\xC3\xA4", U'ä', 2},
      {"three bytes", "\xE2\x82\xAC", U'€', 3},
      {"four bytes", "\xF0\x9F\x98\x80", U'😀', 4},
      {"highest code point", "\xF4\x8F\xBF\xBF", 0x10FFFF, 4},
      {"over-long two bytes", "\xC0\x80", std::nullopt, 1},
      {"over-long three bytes", "\xE0\x80\x80", std::nullopt, 1},
      {"surrogate", "\xED\xA0\x80", std::nullopt, 1},
      {"past U+10FFFF", "\xF4\x90\x80\x80", std::nullopt, 1},
      {"lead byte F5", "\xF5\x80\x80", std::nullopt, 1},
      {"lead byte FF", "\xFF\x80\x80", std::nullopt, 1},
      {"continuation byte alone", "\x80", std::nullopt, 1},
      {"cut short", "\xE2\x82", std::nullopt, 1},
      {"interrupted", "\xE2" "a\xAC", std::nullopt, 1},
  };
  for (const Case& c : cases) {
    const Utf8Char got = decode_utf8_at(c.bytes, 0);
    EXPECT_EQ(got.code, c.code) << c.what;
    EXPECT_EQ(got.length, c.length) << c.what;
  }
}

TEST(Utf8, WritesEveryCodePointSoThatItReadsBack) {
  // Both sides of each change in encoded length: 0x7F takes one byte and 0x80 two, 0x7FF two and
  // 0x800 three, 0xFFFF three and 0x10000 four. 0xD7FF and 0xE000 enclose the surrogates, which
  // have no valid encoding.
  for (char32_t cp : {0x0u, 0x7Fu, 0x80u, 0x7FFu, 0x800u, 0xD7FFu, 0xE000u, 0xFFFFu, 0x10000u, 0x10FFFFu}) {
    std::string out;
    append_utf8(cp, out);
    const Utf8Char back = decode_utf8_at(out, 0);
    EXPECT_EQ(back.code, std::optional<char32_t>(cp)) << std::hex << uint32_t(cp);
    EXPECT_EQ(back.length, out.size()) << std::hex << uint32_t(cp);
  }
}

}  // namespace
}  // namespace orveli
