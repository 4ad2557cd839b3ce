#pragma once
// The page learns which font families the system has, so that its font stacks can leave out
// the script families this system lacks: the desktop window's engine looks up every family of a
// stack through the system's font matching the first time a style uses it, found or not, and
// the absent ones cost the first frame well over 100 ms.
#include <string>
#include <vector>

namespace orveli {

// A script for the page's start that sets `window.__orveliSystemFonts` to `families` (their
// names as the system gives them), each a JSON string whatever characters it holds.
std::string system_fonts_script(const std::vector<std::string>& families);

}  // namespace orveli
