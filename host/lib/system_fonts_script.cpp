#include "lib/system_fonts_script.h"

#include "lib/json.h"

namespace orveli {

std::string system_fonts_script(const std::vector<std::string>& families) {
  Json list = Json::array();
  for (const std::string& family : families) list.push_back(family);
  // A name that is not UTF-8 becomes U+FFFD rather than stopping the script.
  return "window.__orveliSystemFonts = " + list.dump(-1, ' ', false, Json::error_handler_t::replace) + ";";
}

}  // namespace orveli
