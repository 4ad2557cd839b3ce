#pragma once
// The one form of a file extension that registry keys, backup entries and command results
// use: trimmed, without leading dots, in lower case.
#include <string>
#include <string_view>

namespace orveli {

// Trims Unicode white space at both ends, removes every leading dot, then lowers the case
// of every letter (full lower-casing: U+0130 becomes "i" with a combining dot). Text that is
// not valid UTF-8 keeps its bytes.
std::string normalise_extension(std::string_view text);

// `text` with its letters in lower case (the cased alphabets of Unicode; other characters
// unchanged). Invalid UTF-8 bytes are kept as they are.
std::string lower_text(std::string_view text);

// `text` with the ASCII letters in upper case, for the readable name "Orveli TXT document".
std::string upper_ascii(std::string_view text);

}  // namespace orveli
