#include "path/path_rules.h"

#include <cwctype>
#include <string>

#if defined(_WIN32)
#include <windows.h>
#else
#include <locale.h>
#include <wctype.h>
#endif

namespace orveli {

const PathRules& windows_path_rules() {
  static const PathRules rules{'\\', std::string_view("\\/"), std::string_view("/\"*:<>?\\|"), true};
  return rules;
}

const PathRules& posix_path_rules() {
  static const PathRules rules{'/', std::string_view("/"), std::string_view("/"), false};
  return rules;
}

namespace {

// Decodes one UTF-8 sequence at text[i]; malformed bytes come back as themselves (< 0x100)
// so that folding never loses them.
char32_t decode(std::string_view text, size_t& i) {
  unsigned char c = static_cast<unsigned char>(text[i]);
  int extra = c >= 0xF0 && c < 0xF8 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  if (c >= 0x80 && c < 0xC0) extra = 0;
  if (extra == 0 || i + extra >= text.size()) {
    ++i;
    return c;
  }
  char32_t cp = c & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    unsigned char next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) {
      ++i;
      return c;
    }
    cp = cp << 6 | (next & 0x3F);
  }
  i += extra + 1;
  return cp;
}

void encode(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out.push_back(char(cp));
  } else if (cp < 0x800) {
    out.push_back(char(0xC0 | cp >> 6));
    out.push_back(char(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(char(0xE0 | cp >> 12));
    out.push_back(char(0x80 | (cp >> 6 & 0x3F)));
    out.push_back(char(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(char(0xF0 | cp >> 18));
    out.push_back(char(0x80 | (cp >> 12 & 0x3F)));
    out.push_back(char(0x80 | (cp >> 6 & 0x3F)));
    out.push_back(char(0x80 | (cp & 0x3F)));
  }
}

// Full Unicode lower-casing of one code point.
char32_t lower_code_point(char32_t cp) {
#if defined(_WIN32)
  // The system's own lower-casing, the same for every user's language, on the UTF-16 form
  // (a surrogate pair for characters outside the BMP).
  wchar_t in[2];
  int length = 1;
  if (cp < 0x10000) {
    in[0] = wchar_t(cp);
  } else {
    in[0] = wchar_t(0xD800 | (cp - 0x10000) >> 10);
    in[1] = wchar_t(0xDC00 | ((cp - 0x10000) & 0x3FF));
    length = 2;
  }
  wchar_t out[4] = {};
  int got = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_LOWERCASE, in, length, out, 4, nullptr, nullptr, 0);
  if (got == 1 && (out[0] < 0xD800 || out[0] > 0xDFFF)) return char32_t(out[0]);
  if (got == 2 && out[0] >= 0xD800 && out[0] <= 0xDBFF && out[1] >= 0xDC00 && out[1] <= 0xDFFF)
    return 0x10000 + ((char32_t(out[0]) - 0xD800) << 10) + (char32_t(out[1]) - 0xDC00);
  return cp;
#else
  // The plain "C" locale only knows ASCII; the UTF-8 one knows the whole of Unicode.
  static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
  if (!utf8) return cp;
  return static_cast<char32_t>(towlower_l(static_cast<wint_t>(cp), utf8));
#endif
}

}  // namespace

std::string fold_case(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    size_t start = i;
    char32_t cp = decode(text, i);
    if (i - start == 1 && cp >= 0x80) {
      out.push_back(text[start]);  // a stray byte stays as it was
      continue;
    }
    if (cp < 0x80) {
      out.push_back(cp >= 'A' && cp <= 'Z' ? char(cp + 32) : char(cp));
      continue;
    }
    cp = lower_code_point(cp);
    encode(cp, out);
  }
  return out;
}

}  // namespace orveli
