#pragma once
// What the desktop window's bulk road carries, and for whom: file reads and file writes
// alone, from the shell's own web view while it shows the program's own page, with at most
// one descriptor (a write's body). Everything else takes the scheme, with its own checks.
#include <string_view>

#include "shell/gtk/app_origin.h"

namespace orveli::gtk {

inline bool bulk_road_admits(bool own_view, const char* page_uri, std::string_view command, int descriptors) {
  if (!own_view || !page_uri || !is_app_uri(page_uri)) return false;
  if (command == "fs_read") return descriptors == 0;
  if (command == "fs_write") return descriptors <= 1;
  return false;
}

}  // namespace orveli::gtk
