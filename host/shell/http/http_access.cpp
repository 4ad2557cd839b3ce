/*
 * Makes the session token and decides from a request's texts whether it may go on. The checks
 * compare Host first, then Origin, then token, as far as each needs them, and the first mismatch
 * names the refusal. They keep no state and touch no socket: the caller passes in the headers, the
 * expected token and its own port.
 */
#include "shell/http/http_access.h"

#include <array>
#include <stdexcept>

#if defined(_WIN32)
#include <windows.h>
#include <bcrypt.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>
#endif

#include "lib/command_table.h"

namespace orveli {

namespace {

// Fills the buffer from the system's cryptographic random source.
void system_random(unsigned char* out, size_t size) {
#if defined(_WIN32)
  if (BCryptGenRandom(nullptr, out, ULONG(size), BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0)
    throw std::runtime_error("The system gave no random bytes for the session token");
#else
  size_t filled = 0;
  while (filled < size) {
    // One call may give fewer bytes than asked for, so each pass requests the rest; an
    // interruption by a signal is simply tried again.
    ssize_t got = ::getrandom(out + filled, size - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("The system gave no random bytes for the session token");
    }
    filled += size_t(got);
  }
#endif
}

}  // namespace

std::string make_session_token() {
  std::array<unsigned char, 32> bytes{};
  system_random(bytes.data(), bytes.size());
  static constexpr char kHex[] = "0123456789abcdef";
  std::string token;
  token.reserve(bytes.size() * 2);
  for (unsigned char byte : bytes) {
    // High half first: the byte 0xA7 becomes "a7".
    token.push_back(kHex[byte >> 4]);
    token.push_back(kHex[byte & 15]);
  }
  return token;
}

bool constant_time_equal(std::string_view a, std::string_view b) {
  // Walk the longer text whole so that the time says nothing about the contents.
  size_t length = std::max(a.size(), b.size());
  // Starting at 1 for unequal lengths matters because the shorter text is padded with zeros below:
  // "ab" and "ab" plus a zero byte would otherwise match. `volatile` keeps the compiler from
  // leaving the loop early.
  volatile unsigned char difference = a.size() == b.size() ? 0 : 1;
  for (size_t i = 0; i < length; ++i) {
    unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
    unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
    difference = difference | static_cast<unsigned char>(x ^ y);
  }
  return difference == 0;
}

// The first parameter of that name decides: "?token=a&token=b" gives "a", and later ones are not
// tried if its value cannot be decoded. Names are compared as they stand, without decoding.
std::optional<std::string> query_parameter(std::string_view target, std::string_view name) {
  auto question = target.find('?');
  if (question == std::string_view::npos) return std::nullopt;
  std::string_view query = target.substr(question + 1);
  if (auto hash = query.find('#'); hash != std::string_view::npos) query = query.substr(0, hash);
  while (!query.empty()) {
    auto amp = query.find('&');
    std::string_view pair = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
    auto eq = pair.find('=');
    std::string_view key = pair.substr(0, eq);
    if (key != name) continue;
    // A name without "=" counts as present with an empty value, which differs from nullopt.
    std::string value(eq == std::string_view::npos ? std::string_view{} : pair.substr(eq + 1));
    // Plus signs must become spaces before decoding, so that an encoded one survives: "a+b%2Bc"
    // gives "a b+c".
    for (char& c : value)
      if (c == '+') c = ' ';
    return percent_decode(value);
  }
  return std::nullopt;
}

std::string LoopbackAddress::host() const {
  return "127.0.0.1:" + std::to_string(port);
}

std::string LoopbackAddress::origin() const {
  return "http://" + host();
}

Access check_asset_access(const LoopbackAddress& self, std::string_view host) {
  // The match is exact, so "localhost" with the right port is refused, and so is an empty Host.
  return host == self.host() ? Access::Allowed : Access::WrongHost;
}

Access check_command_access(const LoopbackAddress& self, std::string_view host, std::optional<std::string_view> origin,
                            std::optional<std::string_view> token, std::string_view expected_token) {
  if (host != self.host()) return Access::WrongHost;
  // A missing Origin is refused here just like a foreign one.
  if (!origin || *origin != self.origin()) return Access::WrongOrigin;
  if (!token || !constant_time_equal(*token, expected_token)) return Access::WrongToken;
  return Access::Allowed;
}

Access check_events_access(const LoopbackAddress& self, std::string_view host, std::optional<std::string_view> origin,
                           std::optional<std::string_view> token, std::string_view expected_token) {
  if (host != self.host()) return Access::WrongHost;
  // Browsers commonly send no Origin with a same-origin GET, so its absence passes and the token
  // decides.
  if (origin && *origin != self.origin()) return Access::WrongOrigin;
  if (!token || !constant_time_equal(*token, expected_token)) return Access::WrongToken;
  return Access::Allowed;
}

std::string refusal_text(Access access, const LoopbackAddress& self) {
  switch (access) {
    case Access::Allowed: return "";
    case Access::WrongHost: return "This server answers only requests addressed to " + self.host();
    case Access::WrongOrigin: return "Commands are accepted only from the page at " + self.origin();
    case Access::WrongToken:
      return "The session token is missing or wrong; open the address that Orveli printed when it started";
  }
  // Reached only by a value outside the enumerators; without a default case, compilers can warn
  // when a new one is not handled.
  return "Refused";
}

}  // namespace orveli
