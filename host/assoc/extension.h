#pragma once
// The one form of a file extension that registry keys, backup entries and command results
// use: trimmed, without leading dots, in lower case.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace orveli {

// Trims Unicode white space at both ends, removes every leading dot, then lowers the case
// of every letter (full lower-casing: U+0130 becomes "i" with a combining dot). Text that is
// not valid UTF-8 keeps its bytes.
std::string normalise_extension(std::string_view text);

// The longest extension taken, in bytes of UTF-8.
inline constexpr size_t kMaxExtensionBytes = 64;

// Why a normalised extension cannot name a registry key of its own (empty, a dot, slash or
// backslash inside, a control character, longer than kMaxExtensionBytes), or nullopt when
// it can.
std::optional<std::string> extension_refusal(std::string_view ext);

// `text` with its letters in lower case (the cased alphabets of Unicode; other characters
// unchanged). Invalid UTF-8 bytes are kept as they are.
std::string lower_text(std::string_view text);

// `text` with the ASCII letters in upper case, for the readable name "Orveli TXT document".
std::string upper_ascii(std::string_view text);

}  // namespace orveli
