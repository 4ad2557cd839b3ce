#pragma once
// How one operating system spells paths. Path addressing is written once against these
// rules; each platform supplies its own, and tests can run either set anywhere.
#include <string>
#include <string_view>

namespace orveli {

struct PathRules {
  char sep;                      // the separator written between names
  std::string_view separators;   // every character that separates names when reading a path
  std::string_view forbidden;    // characters a single name may not contain (NUL is always refused)
  bool case_insensitive;         // whether drive roots compare without regard to case
};

// Windows: backslash (slash also separates), no case, and the reserved name characters.
const PathRules& windows_path_rules();

// POSIX: slash only, case matters, and only the slash (and NUL) is refused in a name:
// every other byte is a legal file name character there, and refusing ":" or "\" would
// leave such files impossible to open.
const PathRules& posix_path_rules();

// Lower-cases text for case-insensitive comparison (full Unicode, UTF-8 in and out).
std::string fold_case(std::string_view text);

// Full Unicode lower-casing of one code point (the system's own rule).
char32_t lower_code_point(char32_t cp);

}  // namespace orveli
