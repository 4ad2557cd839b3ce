#pragma once
// Long-running file operations that watch a cancel flag: fs_copy, fs_du, fs_hash and
// fs_search, with the pieces of the search that tests reach directly.
#include <string>
#include <string_view>
#include <vector>

#include "lib/command_table.h"

namespace orveli {

// The text's code points (malformed UTF-8 read as U+FFFD).
std::u32string code_points(std::string_view text);

// Search patterns: the text split at white space, commas and semicolons, lower-cased;
// "*" when nothing is left.
std::vector<std::u32string> search_patterns(std::string_view text);

// Whole-name match: "*" any run of characters (also none), "?" exactly one.
bool glob_match(std::u32string_view pattern, std::u32string_view name);

// Whether the lower-cased content holds the (already lower-cased) needle. The content
// is changed in place.
bool contains_folded(std::string& content, const std::string& needle);

void add_long_commands(CommandTable& table);

}  // namespace orveli
