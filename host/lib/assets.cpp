/*
 * Reads a pack of gzip-compressed files into a table, then finds, unpacks and labels them by path.
 * asset_key_for turns a request path into a key, find gives its entry and inflate_asset the bytes.
 * The table holds views into the pack instead of copies, so the pack's memory must outlive the
 * table and the assets taken from it.
 */
#include "lib/assets.h"

#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace orveli {

namespace {

uint32_t read_u32(const unsigned char* p) {
  // Little-endian, built byte by byte so that alignment and the machine's own byte order do not
  // matter: 01 02 00 00 gives 513.
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace

AssetTable AssetTable::parse(std::string_view pack) {
  AssetTable table;
  auto* bytes = reinterpret_cast<const unsigned char*>(pack.data());
  size_t size = pack.size();
  if (size < 8 || std::memcmp(bytes, "ORVP", 4) != 0) return table;
  uint32_t count = read_u32(bytes + 4);
  size_t at = 8;
  for (uint32_t i = 0; i < count; ++i) {
    if (at + 2 > size) return AssetTable{};
    // An entry is a two-byte key length, the key, the inflated size, the packed size and the
    // packed bytes. The key "index.html" thus puts 2 + 10 + 8 = 20 bytes ahead of its data.
    size_t key_length = size_t(bytes[at]) | size_t(bytes[at + 1]) << 8;
    at += 2;
    if (at + key_length + 8 > size) return AssetTable{};
    std::string key(pack.substr(at, key_length));
    at += key_length;
    uint32_t raw = read_u32(bytes + at);
    uint32_t packed = read_u32(bytes + at + 4);
    at += 8;
    if (at + packed > size) return AssetTable{};
    std::string_view mime = mime_type_for(key);
    // The MIME type had to be found before this line, which moves the key away. If a key occurs
    // twice, emplace keeps the first entry.
    table.assets_.emplace(std::move(key), Asset{pack.substr(at, packed), raw, mime});
    at += packed;
  }
  return table;
}

std::optional<Asset> AssetTable::find(std::string_view path) const {
  auto it = assets_.find(path);
  if (it == assets_.end()) return std::nullopt;
  return it->second;
}

std::string inflate_asset(const Asset& asset) {
  std::string out(asset.size, '\0');
  z_stream stream{};
  // 16 + MAX_WBITS: expect a gzip wrapper.
  if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) throw std::runtime_error("Cannot unpack the interface");
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(asset.gzip.data()));
  stream.avail_in = static_cast<uInt>(asset.gzip.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  // One call must finish the job, since the buffer has exactly the declared size. A longer stream
  // runs out of room before Z_STREAM_END, and a shorter one fails the total_out test.
  int status = inflate(&stream, Z_FINISH);
  inflateEnd(&stream);
  if (status != Z_STREAM_END || stream.total_out != asset.size) throw std::runtime_error("The interface pack is damaged");
  return out;
}

std::string_view mime_type_for(std::string_view path) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 14> kTypes{{
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".svg", "image/svg+xml"},
      {".webmanifest", "application/manifest+json"},
      {".woff2", "font/woff2"},
      {".woff", "font/woff"},
      {".ttf", "font/ttf"},
      {".png", "image/png"},
      {".ico", "image/x-icon"},
      {".md", "text/markdown; charset=utf-8"},
      {".txt", "text/plain; charset=utf-8"},
      {".map", "application/json"},
  }};
  // Compares endings with case, so "fr.json" does not match ".js" and "A.PNG" falls through to the
  // default.
  for (const auto& [ext, type] : kTypes)
    if (path.size() >= ext.size() && path.substr(path.size() - ext.size()) == ext) return type;
  return "application/octet-stream";
}

std::optional<std::string> asset_key_for(std::string_view request_path) {
  // The query goes first, so that "/?x=1" shrinks to "/" and then to the start page.
  auto cut = request_path.find_first_of("?#");
  if (cut != std::string_view::npos) request_path = request_path.substr(0, cut);
  while (!request_path.empty() && request_path.front() == '/') request_path.remove_prefix(1);
  if (request_path.empty()) return std::string("index.html");
  if (request_path.find('\\') != std::string_view::npos || request_path.find('\0') != std::string_view::npos) return std::nullopt;
  size_t start = 0;
  // The <= allows one more round after a trailing slash: for "i18n/" start becomes 5, equal to the
  // size, and the empty last part is refused.
  while (start <= request_path.size()) {
    size_t end = request_path.find('/', start);
    if (end == std::string_view::npos) end = request_path.size();
    std::string_view part = request_path.substr(start, end - start);
    if (part == ".." || part == "." || part.empty()) return std::nullopt;
    start = end + 1;
  }
  return std::string(request_path);
}

}  // namespace orveli
