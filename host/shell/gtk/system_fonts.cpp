/*
 * Lists fontconfig's fonts with just their family property and copies the names into strings of
 * our own.
 */
#include "shell/gtk/system_fonts.h"

#include <fontconfig/fontconfig.h>

namespace orveli::gtk {

std::vector<std::string> installed_font_families() {
  std::vector<std::string> families;
  FcPattern* pattern = FcPatternCreate();
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* fonts = pattern && objects ? FcFontList(nullptr, pattern, objects) : nullptr;
  if (fonts) {
    for (int i = 0; i < fonts->nfont; ++i) {
      FcChar8* family = nullptr;
      // Counts up until fontconfig finds no name at that index. The name belongs to the pattern,
      // so it is copied before the set goes.
      for (int n = 0; FcPatternGetString(fonts->fonts[i], FC_FAMILY, n, &family) == FcResultMatch; ++n)
        families.emplace_back(reinterpret_cast<const char*>(family));
    }
    FcFontSetDestroy(fonts);
  }
  if (objects) FcObjectSetDestroy(objects);
  if (pattern) FcPatternDestroy(pattern);
  return families;
}

}  // namespace orveli::gtk
