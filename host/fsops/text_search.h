#pragma once
// Finding text inside one file's content: the file's bytes read as the editor reads them,
// the matches of a literal or a regular expression, and the lines that hold them with the
// match columns in UTF-16 code units (the editor's offsets).
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orveli {

// The file's text as UTF-8, decoded the way the editor opens it: a UTF-8 or UTF-16 byte-order
// mark, else UTF-8 when it is valid, else Windows-1252 when the first 8192 bytes hold no zero
// byte and more than 2% high bytes, else UTF-8 with U+FFFD for what is not. A file without a
// UTF-16 mark whose first 8192 bytes hold a zero byte is binary: nullopt. The text is `bytes`
// themselves when they are already clean UTF-8, else it is made in `storage`.
std::optional<std::string_view> text_of_file(std::string_view bytes, std::string& storage);

// What to look for.
struct TextQuery {
  std::string needle;  // UTF-8, never empty
  bool case_sensitive = false;
  bool whole_word = false;  // ASCII word characters, as the find bar's "\b"; ignored for a regex
  bool regex = false;       // ECMAScript syntax, one line at a time
};

// One line holding at least one match. Columns count UTF-16 code units.
struct LineHit {
  uint64_t line = 0;   // 1-based
  std::string text;    // the line, or the part of a long line around its first match
  uint32_t at = 0;     // where `text` starts in the line
  uint32_t matches = 0;  // every match of the line, also those past `marks`
  std::vector<std::pair<uint32_t, uint32_t>> marks;  // [start, end) in `text`
};

// Thrown from inside a running match once the cancel flag is set.
struct SearchCancelled {};

// Longest run of characters that every match of the pattern must hold ("" when none is
// sure): no alternation, outside groups and classes, not made optional by a quantifier.
std::string required_literal(std::string_view pattern);

class TextMatcher {
 public:
  // Throws CommandFailure with a sentence for a pattern that cannot be used.
  TextMatcher(const TextQuery& query, std::shared_ptr<std::atomic<bool>> cancel);
  ~TextMatcher();
  TextMatcher(const TextMatcher&) = delete;
  TextMatcher& operator=(const TextMatcher&) = delete;

  // Appends the lines of `text` (valid UTF-8) holding a match, at most `limit` of them, and
  // answers how many lines a regular expression took too long on (they count as no match).
  // Throws SearchCancelled when the flag is set during a long regular-expression match.
  size_t search(std::string_view text, size_t limit, std::vector<LineHit>& out) const;

 private:
  struct Regex;
  TextQuery query_;
  std::string folded_needle_;  // ASCII-lowered, when the case is ignored and the needle is ASCII
  std::u32string folded_points_;  // code points lowered, when the case is ignored and it is not
  std::string prefilter_;  // regular expressions: a literal every match holds
  bool prefilter_folded_ = false;
  std::unique_ptr<Regex> regex_;
  std::shared_ptr<std::atomic<bool>> cancel_;

  void literal_matches(std::string_view text, std::vector<std::pair<size_t, size_t>>& found) const;
  void regex_matches(std::string_view text, std::vector<std::pair<size_t, size_t>>& found, size_t& slow) const;
};

}  // namespace orveli
