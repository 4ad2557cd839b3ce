#pragma once
// What the shell adds to the packed page: the script that announces it (host.js), the
// page's Content-Security-Policy as a response header, and the choice between sending
// an asset compressed or inflated.
#include <string>
#include <string_view>

namespace orveli {

// The text of host.js. It carries no secret: the token comes from the address the user
// opened (#token=...), is kept in sessionStorage for the tab's life and is taken out of
// the address bar, so a page of another site that loads this script learns nothing.
std::string host_script();

// The content of the page's <meta http-equiv="Content-Security-Policy">, or "" when the
// page has none.
std::string page_security_policy(std::string_view html);

// The policy the shell sends with the page: the page's own, plus frame-ancestors 'none'
// (a policy in a <meta> tag cannot forbid framing, so that part lives only in the header).
std::string framed_page_policy(std::string_view page_policy);

// Sent with every answer that is not the page, alongside X-Frame-Options: DENY.
inline constexpr const char* kNoFramingPolicy = "frame-ancestors 'none'";

// True when an Accept-Encoding header admits gzip (by name or "*", with a quality above 0).
bool accepts_gzip(std::string_view accept_encoding);

}  // namespace orveli
