// The recycle bin on Linux: the freedesktop.org trash, through GIO.
#include <gio/gio.h>

#include "platform/platform.h"

namespace orveli::platform {

std::optional<std::string> move_to_trash(const std::string& path) {
  GFile* file = g_file_new_for_path(path.c_str());
  GError* error = nullptr;
  gboolean moved = g_file_trash(file, nullptr, &error);
  g_object_unref(file);
  if (moved) return std::nullopt;
  std::string text = error && error->message ? error->message : "the trash refused the item";
  if (error) g_error_free(error);
  // The sentence around it ends with its own full stop.
  while (!text.empty() && (text.back() == '.' || text.back() == ' ')) text.pop_back();
  return text;
}

}  // namespace orveli::platform
