// The interface pack inside the executable.
#include <gtest/gtest.h>

#include "lib/assets.h"

namespace orveli {
namespace {

TEST(AssetTable, CarriesTheStartPageCompressed) {
  const AssetTable& table = AssetTable::embedded();
  // The stored size is the length after inflating, as the comparison below requires. The ASSERT
  // stops the test before an empty optional is dereferenced.
  auto page = table.find("index.html");
  ASSERT_TRUE(page) << "the pack has no start page";
  EXPECT_EQ(page->mime, "text/html; charset=utf-8");
  std::string html = inflate_asset(*page);
  EXPECT_EQ(html.size(), page->size);
  EXPECT_NE(html.find("Content-Security-Policy"), std::string::npos);
  EXPECT_NE(html.find("app.js"), std::string::npos);
  EXPECT_TRUE(table.find("app.js"));
  EXPECT_FALSE(table.find("host.js")) << "each shell serves its own host.js";
}

TEST(AssetTable, AMalformedPackGivesAnEmptyTable) {
  // The last two packs are given with explicit lengths because a string_view built from a bare
  // literal would stop at its first zero byte.
  for (std::string_view pack : {std::string_view(""), std::string_view("ORVP"), std::string_view("ORVP\x05\0\0\0\x09\0", 10),
                                std::string_view("XXXX\0\0\0\0", 8)})
    EXPECT_EQ(AssetTable::parse(pack).size(), 0u);
}

TEST(AssetKey, MapsRequestPathsAndRefusesEscapes) {
  // Query and fragment are cut off before the key is formed, so "/i18n/fr.json?v=2#x" finds
  // "i18n/fr.json". Dot segments, empty segments and backslashes give no key at all.
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"/", "index.html"},
      {"", "index.html"},
      {"/app.js", "app.js"},
      {"/i18n/fr.json?v=2#x", "i18n/fr.json"},
      {"/../etc/passwd", std::nullopt},
      {"/a/./b", std::nullopt},
      {"/a//b", std::nullopt},
      {"/a\\b", std::nullopt},
  };
  for (const auto& [path, key] : cases) EXPECT_EQ(asset_key_for(path), key) << path;
}

TEST(MimeType, FollowsTheExtension) {
  EXPECT_EQ(mime_type_for("fonts/a.woff2"), "font/woff2");
  EXPECT_EQ(mime_type_for("app.css"), "text/css; charset=utf-8");
  EXPECT_EQ(mime_type_for("manifest.webmanifest"), "application/manifest+json");
  // A name without an extension falls back to the generic binary type.
  EXPECT_EQ(mime_type_for("README"), "application/octet-stream");
}

}  // namespace
}  // namespace orveli
