#include "path/path_rules.h"

#include "lib/utf8.h"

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

std::string fold_case(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const Utf8Char decoded = decode_utf8_at(text, i);
    if (!decoded.code) {
      out.push_back(text[i++]);  // a stray byte stays as it was
      continue;
    }
    i += decoded.length;
    char32_t cp = *decoded.code;
    if (cp < 0x80) {
      out.push_back(cp >= 'A' && cp <= 'Z' ? char(cp + 32) : char(cp));
      continue;
    }
    cp = lower_code_point(cp);
    append_utf8(cp, out);
  }
  return out;
}

}  // namespace orveli
