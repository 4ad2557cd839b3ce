#pragma once
// The front end's files, carried inside the executable as one gzip-compressed pack
// (built from dist/ by scripts/pack-assets.mjs) and served from memory.
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace orveli {

struct Asset {
  std::string_view gzip;  // the compressed bytes, as stored
  size_t size = 0;        // the size once inflated
  std::string_view mime;  // the Content-Type to serve it with
};

class AssetTable {
 public:
  // Reads a pack; a malformed pack gives an empty table.
  static AssetTable parse(std::string_view pack);
  // The pack compiled into this executable.
  static const AssetTable& embedded();

  // Looks up a path relative to the start page ("index.html", "i18n/fr.json").
  std::optional<Asset> find(std::string_view path) const;
  size_t size() const { return assets_.size(); }

 private:
  std::map<std::string, Asset, std::less<>> assets_;
};

// The inflated bytes of an asset.
std::string inflate_asset(const Asset& asset);

// The Content-Type of a file by its extension.
std::string_view mime_type_for(std::string_view path);

// Turns a request path ("/", "/i18n/fr.json?x=1") into a table key ("index.html",
// "i18n/fr.json"); nullopt for anything that tries to leave the table (".." or "\").
std::optional<std::string> asset_key_for(std::string_view request_path);

}  // namespace orveli
