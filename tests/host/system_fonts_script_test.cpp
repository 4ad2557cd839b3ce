// The script that tells the page the system's font families: every name arrives as the same
// string, whatever quotes, script-closing text or bytes it holds.
#include "lib/system_fonts_script.h"

#include <gtest/gtest.h>

#include "lib/json.h"

namespace orveli {
namespace {

Json families_of(const std::string& script) {
  const std::string head = "window.__orveliSystemFonts = ";
  EXPECT_EQ(script.rfind(head, 0), 0u);
  EXPECT_EQ(script.back(), ';');
  return Json::parse(script.substr(head.size(), script.size() - head.size() - 1));
}

TEST(SystemFontsScript, CarriesEveryNameAsAJsonString) {
  const std::vector<std::string> names = {"Noto Sans CJK SC", "It's \"odd\"\\", "</script><b>", "Ünïcode 字体", ""};
  EXPECT_EQ(families_of(system_fonts_script(names)), Json(names));
  EXPECT_EQ(families_of(system_fonts_script({})), Json::array());
}

TEST(SystemFontsScript, ReplacesBytesThatAreNotUtf8) {
  EXPECT_EQ(families_of(system_fonts_script({std::string("Bad\xff" "Name")})), Json::array({"Bad\xEF\xBF\xBDName"}));
}

}  // namespace
}  // namespace orveli
