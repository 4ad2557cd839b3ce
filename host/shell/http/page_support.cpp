/*
 * Supplies the script, policy header and encoding choice that go with serving the page. For the
 * policy, the HTML is scanned tag by tag for the meta element that carries it, its attribute value
 * is decoded, and a second step merges in the ban on framing. The encoding choice reads the
 * request header item by item. The functions share no state, and the string views they pass among
 * themselves point into the caller's text, so results are copied into strings before they leave.
 */
#include "shell/http/page_support.h"

#include <cctype>
#include <cstdlib>
#include <optional>

namespace orveli {

std::string host_script() {
  // The script splits the hash at '&', takes out a token part of 32 to 256 hex digits and keeps
  // the rest: "#token=<hex>&doc=3" leaves "#doc=3" in the address bar. Without a token in the hash
  // it falls back to the one stored for the tab. The presence object is frozen before later
  // scripts see it.
  return R"JS(// Announces the loopback shell to the page before the page's own scripts run.
(function () {
  'use strict';
  var KEY = 'orveli.sessionToken';
  var token = null;
  var hash = location.hash.replace(/^#/, '');
  var rest = [];
  hash.split('&').forEach(function (part) {
    var m = /^token=([0-9A-Fa-f]{32,256})$/.exec(part);
    if (m) token = m[1];
    else if (part) rest.push(part);
  });
  try {
    if (token) sessionStorage.setItem(KEY, token);
    else token = sessionStorage.getItem(KEY);
  } catch (e) {
    // Storage refused: the token still lives as long as this page.
  }
  if (hash !== rest.join('&')) {
    history.replaceState(history.state, '', location.pathname + location.search + (rest.length ? '#' + rest.join('&') : ''));
  }
  var presence = { base: '', events: 'stream' };
  if (token) presence.token = token;
  window.__ORVELI_HOST__ = Object.freeze(presence);
})();
)JS";
}

namespace {

char lower(char c) {
  // The cast matters because tolower is undefined for negative values, which a plain char can hold
  // for bytes from 0x80 up.
  return char(std::tolower(static_cast<unsigned char>(c)));
}

bool same_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

// Strips spaces and tabs only and returns a view into the same text, so the result lives no longer
// than its source.
std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The few character references an attribute of the built page can hold.
std::string decode_entities(std::string_view text) {
  static constexpr std::pair<std::string_view, char> kEntities[] = {
      {"&amp;", '&'}, {"&quot;", '"'}, {"&#39;", '\''}, {"&apos;", '\''}, {"&lt;", '<'}, {"&gt;", '>'}};
  std::string out;
  // One pass, and decoded output is not read again: "&amp;lt;" becomes "&lt;" and not "<". An
  // ampersand that starts none of the listed names is copied as it stands.
  for (size_t i = 0; i < text.size();) {
    bool replaced = false;
    if (text[i] == '&') {
      for (const auto& [name, c] : kEntities) {
        if (text.substr(i, name.size()) == name) {
          out.push_back(c);
          i += name.size();
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) out.push_back(text[i++]);
  }
  return out;
}

// The value of one attribute inside the text of a tag (between "<meta" and ">").
std::optional<std::string> attribute(std::string_view tag, std::string_view name) {
  // Walks the tag as name and value pairs and returns the first match, so a repeated attribute is
  // ignored. A name without '=' yields an empty string, which differs from nullopt for an absent
  // attribute.
  size_t i = 0;
  while (i < tag.size()) {
    while (i < tag.size() && (std::isspace(static_cast<unsigned char>(tag[i])) || tag[i] == '/')) ++i;
    size_t start = i;
    while (i < tag.size() && tag[i] != '=' && !std::isspace(static_cast<unsigned char>(tag[i])) && tag[i] != '/') ++i;
    std::string_view key = tag.substr(start, i - start);
    while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
    std::string_view value;
    if (i < tag.size() && tag[i] == '=') {
      ++i;
      while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
      if (i < tag.size() && (tag[i] == '"' || tag[i] == '\'')) {
        char quote = tag[i++];
        size_t end = tag.find(quote, i);
        // With the closing quote missing, the end of the value is unknown, so the search gives up.
        if (end == std::string_view::npos) return std::nullopt;
        value = tag.substr(i, end - i);
        i = end + 1;
      } else {
        size_t vstart = i;
        while (i < tag.size() && !std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
        value = tag.substr(vstart, i - vstart);
      }
    }
    // An empty name comes from trailing space or a stray '=', and there is nothing to compare.
    if (key.empty()) {
      ++i;
      continue;
    }
    if (same_ignoring_case(key, name)) return decode_entities(value);
  }
  return std::nullopt;
}

}  // namespace

std::string page_security_policy(std::string_view html) {
  size_t at = 0;
  while (true) {
    size_t open = html.find('<', at);
    if (open == std::string_view::npos) return "";
    size_t close = html.find('>', open);
    if (close == std::string_view::npos) return "";
    std::string_view tag = html.substr(open + 1, close - open - 1);
    at = close + 1;
    // The space required after the four letters keeps a longer name such as "metadata" from
    // matching, and the length test comes first so that tag[4] exists.
    if (tag.size() < 5 || !same_ignoring_case(tag.substr(0, 4), "meta") ||
        !std::isspace(static_cast<unsigned char>(tag[4])))
      continue;
    tag.remove_prefix(4);
    auto equiv = attribute(tag, "http-equiv");
    if (!equiv || !same_ignoring_case(*equiv, "Content-Security-Policy")) continue;
    auto content = attribute(tag, "content");
    // The trimmed view points into content, which ends with this scope, so it is copied into a new
    // string.
    return content ? std::string(trim(*content)) : "";
  }
}

std::string framed_page_policy(std::string_view page_policy) {
  // Trailing semicolons and spaces go first, so that the join at the end cannot produce an empty
  // directive.
  std::string policy(trim(page_policy));
  while (!policy.empty() && (policy.back() == ';' || policy.back() == ' ')) policy.pop_back();
  if (policy.empty()) return kNoFramingPolicy;
  // A frame-ancestors the page names is replaced: no answer of the shell is ever framed.
  for (size_t at = 0; at < policy.size();) {
    size_t end = policy.find(';', at);
    if (end == std::string::npos) end = policy.size();
    std::string_view directive = trim(std::string_view(policy).substr(at, end - at));
    // For "default-src 'self'; frame-ancestors *; img-src x" the second directive matches: before
    // is "default-src 'self';", after is "; img-src x", and the new directive goes between them.
    if (directive.size() >= 15 && same_ignoring_case(directive.substr(0, 15), "frame-ancestors")) {
      std::string before = policy.substr(0, at);
      std::string after = end < policy.size() ? policy.substr(end) : "";
      return before + (before.empty() ? "" : " ") + kNoFramingPolicy + after;
    }
    at = end + 1;
  }
  return policy + "; " + kNoFramingPolicy;
}

bool accepts_gzip(std::string_view accept_encoding) {
  bool gzip = false;
  std::optional<bool> named;
  while (!accept_encoding.empty()) {
    auto comma = accept_encoding.find(',');
    // Without a comma the position is npos and substr takes the whole rest; the next line then
    // empties the view, which ends the loop.
    std::string_view item = accept_encoding.substr(0, comma);
    accept_encoding = comma == std::string_view::npos ? std::string_view{} : accept_encoding.substr(comma + 1);
    auto semi = item.find(';');
    std::string_view coding = trim(item.substr(0, semi));
    // An item without a q parameter counts as 1. A q whose text is no number is read as 0 by
    // strtod and so refuses the coding.
    double quality = 1;
    if (semi != std::string_view::npos) {
      std::string_view params = trim(item.substr(semi + 1));
      if (params.size() >= 2 && lower(params[0]) == 'q' && params[1] == '=')
        quality = std::strtod(std::string(params.substr(2)).c_str(), nullptr);
    }
    if (same_ignoring_case(coding, "gzip") || same_ignoring_case(coding, "x-gzip")) named = quality > 0;
    else if (coding == "*") gzip = quality > 0;
  }
  // A coding named outright overrides the wildcard.
  return named.value_or(gzip);
}

}  // namespace orveli
