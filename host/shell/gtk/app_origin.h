#pragma once
// The program's own origin, orveli://app, as both processes of the desktop window know it
// (the window's shell and the page-side extension in the web process).
#include <glib.h>

#include <string>
#include <string_view>

namespace orveli::gtk {

inline constexpr const char* kScheme = "orveli";
inline constexpr const char* kOrigin = "orveli://app";
inline constexpr const char* kStartUri = "orveli://app/index.html";

// True for addresses of the program's own origin (orveli://app/...).
inline bool is_app_uri(std::string_view uri) {
  std::string text(uri);
  g_autoptr(GUri) parsed = g_uri_parse(text.c_str(), G_URI_FLAGS_NONE, nullptr);
  if (!parsed) return false;
  const char* scheme = g_uri_get_scheme(parsed);
  const char* host = g_uri_get_host(parsed);
  return scheme && host && g_ascii_strcasecmp(scheme, kScheme) == 0 && g_ascii_strcasecmp(host, "app") == 0 &&
         g_uri_get_port(parsed) == -1 && !g_uri_get_userinfo(parsed);
}

}  // namespace orveli::gtk
