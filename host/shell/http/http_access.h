#pragma once
// Who may use the loopback shell: the session token, and the Host and Origin that a
// request must carry. Kept apart from the server so that each rule can be tested alone.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orveli {

// 32 bytes from the system's random source, as 64 lower-case hexadecimal digits.
// Throws when the system cannot give random bytes.
std::string make_session_token();

// Compares two texts in time that depends only on their lengths, never on where they
// first differ.
bool constant_time_equal(std::string_view a, std::string_view b);

// The percent-decoded value of one parameter of a request target's query
// ("/ipc-events?token=ab" gives "ab" for "token"); nullopt when it is absent or malformed.
std::optional<std::string> query_parameter(std::string_view target, std::string_view name);

// The shell's own address as a browser sends it.
struct LoopbackAddress {
  uint16_t port = 0;
  std::string host() const;    // "127.0.0.1:PORT", the Host header
  std::string origin() const;  // "http://127.0.0.1:PORT", the Origin header
};

// The reasons a request is refused before anything runs; Allowed lets it through.
enum class Access { Allowed, WrongHost, WrongOrigin, WrongToken };

// A command needs our Host, our Origin and the token in its header.
Access check_command_access(const LoopbackAddress& self, std::string_view host, std::optional<std::string_view> origin,
                            std::optional<std::string_view> token, std::string_view expected_token);

// The event stream needs our Host and the token in its query; an Origin, when the browser
// sends one, must be ours.
Access check_events_access(const LoopbackAddress& self, std::string_view host, std::optional<std::string_view> origin,
                           std::optional<std::string_view> token, std::string_view expected_token);

// Assets need only our Host (a page of another name that resolves to 127.0.0.1, DNS
// rebinding, gets nothing).
Access check_asset_access(const LoopbackAddress& self, std::string_view host);

// The sentence sent with the 403 of a refusal.
std::string refusal_text(Access access, const LoopbackAddress& self);

}  // namespace orveli
