#pragma once
// The font families installed on this system, as fontconfig lists them.
#include <string>
#include <vector>

namespace orveli::gtk {

// Every family name fontconfig knows (a face with several names gives each), unsorted; empty
// when fontconfig cannot be asked.
std::vector<std::string> installed_font_families();

}  // namespace orveli::gtk
