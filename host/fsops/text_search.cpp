/*
 * Turns a file's bytes into UTF-8 text and reports the lines that hold a match. TextMatcher's
 * constructor prepares the needle once, and search then works in two passes: literal_matches or
 * regex_matches collects byte ranges in ascending order, and search groups them by line. Ranges
 * are offsets into the original text, so a lowered or widened copy must either keep the byte
 * length or carry a table of offsets. Columns become UTF-16 units only when a LineHit is filled. A
 * cancel or a line that takes too long leaves the regex library as an exception thrown by the
 * iterator it walks with.
 */
#include "fsops/text_search.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>
#include <locale>
#include <regex>

#include "fsops/entry.h"
#include "lib/command.h"
#include "lib/utf8.h"
#include "path/path_rules.h"

namespace orveli {

namespace {

constexpr size_t kSample = 8192;          // what decides binary and Windows-1252, as the editor does
constexpr size_t kLongLine = 400;         // bytes of a line shown whole; longer ones are cut
constexpr size_t kBeforeMatch = 80;       // bytes kept before the first match of a cut line
constexpr size_t kMarksPerLine = 100;
constexpr size_t kMaxPattern = 2000;      // the regex compiler recurses over the pattern
constexpr size_t kMaxRanges = 1u << 20;   // matches gathered per file

// Windows-1252 for bytes 0x80 to 0x9F; the unassigned five map to the C1 controls.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool is_valid_utf8(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size();) {
    // ASCII runs eight bytes at a time.
    if (i + 8 <= bytes.size()) {
      // Copied rather than read through a cast pointer, since the position need not be aligned for
      // a 64-bit load.
      uint64_t word;
      std::memcpy(&word, bytes.data() + i, 8);
      // One set top bit among the eight means a byte outside ASCII; the decoder below then goes on
      // character by character from the same position.
      if ((word & 0x8080808080808080ull) == 0) {
        i += 8;
        continue;
      }
    }
    Utf8Char c = decode_utf8_at(bytes, i);
    if (!c.code) return false;
    i += c.length;
  }
  return true;
}

std::string from_utf16(std::string_view bytes, bool little) {
  std::string out;
  out.reserve(bytes.size());
  const size_t units = bytes.size() / 2;
  auto unit = [&](size_t k) -> char32_t {
    unsigned char a = static_cast<unsigned char>(bytes[2 * k]), b = static_cast<unsigned char>(bytes[2 * k + 1]);
    return little ? char32_t(a | b << 8) : char32_t(b | a << 8);
  };
  for (size_t k = 0; k < units; ++k) {
    char32_t u = unit(k);
    // A high surrogate needs a low one right after it. In little-endian order 3D D8 00 DE gives
    // 0xD83D and 0xDE00, so 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A surrogate without its
    // partner becomes U+FFFD.
    if (u >= 0xD800 && u <= 0xDBFF && k + 1 < units && unit(k + 1) >= 0xDC00 && unit(k + 1) <= 0xDFFF) {
      append_utf8(0x10000 + ((u - 0xD800) << 10) + (unit(k + 1) - 0xDC00), out);
      ++k;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      append_utf8(0xFFFD, out);
    } else {
      append_utf8(u, out);
    }
  }
  // An odd last byte is half a unit and shows as one U+FFFD instead of vanishing.
  if (bytes.size() % 2) append_utf8(0xFFFD, out);
  return out;
}

std::string from_windows_1252(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  for (char ch : bytes) {
    unsigned char b = static_cast<unsigned char>(ch);
    append_utf8(b >= 0x80 && b <= 0x9F ? char32_t(kWindows1252High[b - 0x80]) : char32_t(b), out);
  }
  return out;
}

bool looks_single_byte(std::string_view bytes) {
  size_t length = std::min(bytes.size(), kSample), high = 0;
  for (size_t i = 0; i < length; ++i) {
    unsigned char b = static_cast<unsigned char>(bytes[i]);
    if (b == 0) return false;
    if (b >= 0x80) ++high;
  }
  // Strictly more than 2% of the sample: a full sample of 8192 bytes needs 164 high bytes, as 163
  // stay below 163.84. An empty input answers false.
  return double(high) > 0.02 * double(length);
}

bool is_word_byte(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// "\b" at byte `at`, as the find bar's patterns see it (only ASCII counts as word).
bool word_boundary(std::string_view text, size_t at) {
  // Both ends of the text count as non-word, and so do the bytes of non-ASCII characters: in "éa"
  // there is a boundary before the "a".
  bool before = at > 0 && is_word_byte(static_cast<unsigned char>(text[at - 1]));
  bool after = at < text.size() && is_word_byte(static_cast<unsigned char>(text[at]));
  return before != after;
}

// UTF-16 code units of valid UTF-8.
uint32_t utf16_length(std::string_view text) {
  uint32_t units = 0;
  for (char ch : text) {
    unsigned char b = static_cast<unsigned char>(ch);
    // Continuation bytes add nothing and a lead byte from 0xF0 up stands for a surrogate pair, so
    // "aé" followed by U+1F600 counts 1 + 1 + 2 = 4.
    if ((b & 0xC0) != 0x80) units += b >= 0xF0 ? 2 : 1;
  }
  return units;
}

// Changes ASCII letters only and keeps the byte length, so a position found in a lowered copy
// holds in the original text too.
void lower_ascii(std::string& text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = char(c + 32);
}

// Thrown from inside a match that has taken more than its line's share of steps.
struct LineTooSlow {};

// Steps one line's matching may take (about a quarter of a second here): past them the line
// counts as holding no match, as a pattern stopped for taking too long does in the find bar.
constexpr uint64_t kLineSteps = 20'000'000;

// A wchar_t iterator that watches the cancel flag every 64 Ki steps, so that no match, however
// badly its pattern backtracks, outlives a cancel.
class WatchedIterator {
 public:
  using iterator_category = std::bidirectional_iterator_tag;
  using value_type = wchar_t;
  using difference_type = std::ptrdiff_t;
  using pointer = const wchar_t*;
  using reference = const wchar_t&;

  // The regex library default-constructs iterators inside its match results; with no step counter,
  // tick does nothing for them.
  WatchedIterator() = default;
  WatchedIterator(const wchar_t* at, const std::atomic<bool>* flag, uint64_t* steps) : at_(at), flag_(flag), steps_(steps) {}
  reference operator*() const { return *at_; }
  WatchedIterator& operator++() {
    ++at_;
    tick();
    return *this;
  }
  WatchedIterator operator++(int) {
    WatchedIterator before = *this;
    ++*this;
    return before;
  }
  WatchedIterator& operator--() {
    --at_;
    tick();
    return *this;
  }
  WatchedIterator operator--(int) {
    WatchedIterator before = *this;
    --*this;
    return before;
  }
  // Only the position decides equality; the flag and the counter are shared helpers of the walk.
  bool operator==(const WatchedIterator& other) const { return at_ == other.at_; }
  bool operator!=(const WatchedIterator& other) const { return at_ != other.at_; }
  const wchar_t* get() const { return at_; }

 private:
  // Copies of an iterator share one counter through the pointer, so the steps of all of them add
  // up. Both tests run only at multiples of 65536: the limit of 20,000,000 therefore takes effect
  // at step 20,054,016. Cancel is tested first and so wins when both apply.
  void tick() {
    if (!steps_ || (++*steps_ & 0xFFFF) != 0) return;
    if (flag_ && flag_->load(std::memory_order_relaxed)) throw SearchCancelled{};
    if (*steps_ > kLineSteps) throw LineTooSlow{};
  }
  const wchar_t* at_ = nullptr;
  const std::atomic<bool>* flag_ = nullptr;
  uint64_t* steps_ = nullptr;
};

}  // namespace

// Defined here so that the header does not need <regex>.
struct TextMatcher::Regex {
  std::wregex pattern;
};

// The order of the tests decides the result. A returned view points either into `bytes` or into
// `storage`, so both must outlive it and `storage` must not be changed while it is in use.
std::optional<std::string_view> text_of_file(std::string_view bytes, std::string& storage) {
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    std::string_view rest = bytes.substr(3);
    if (is_valid_utf8(rest)) return rest;
    return storage = valid_utf8(rest);
  }
  if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFF\xFE") return storage = from_utf16(bytes.substr(2), true);
  if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFE\xFF") return storage = from_utf16(bytes.substr(2), false);
  // Comes after the UTF-16 marks, because ASCII text in UTF-16 is half zero bytes and would be
  // taken for binary.
  if (std::memchr(bytes.data(), 0, std::min(bytes.size(), kSample))) return std::nullopt;
  // Goes before the count of high bytes: valid UTF-8 in a non-Latin script is far above 2% and
  // would be misread as Windows-1252.
  if (is_valid_utf8(bytes)) return bytes;
  if (looks_single_byte(bytes)) return storage = from_windows_1252(bytes);
  return storage = valid_utf8(bytes);
}

// Walks the pattern once, growing `run` from plain characters outside groups and classes, and
// keeps the longest run, the first among equals. "colou?r" gives "colo": the "?" takes the "u"
// back out, and the later run "r" is shorter.
std::string required_literal(std::string_view pattern) {
  std::string best, run;
  auto end_run = [&] {
    if (run.size() > best.size()) best = run;
    run.clear();
  };
  int depth = 0;
  bool in_class = false;
  for (size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    if (in_class) {
      // Skips the escaped character, so "\]" does not close the class; parentheses and bars inside
      // a class have no effect here either.
      if (c == '\\') ++i;
      else if (c == ']') in_class = false;
      continue;
    }
    // Gives up on an alternation even inside a group, which is stricter than needed but keeps the
    // scan simple.
    if (c == '|') return "";
    if (c == '\\') {
      if (i + 1 >= pattern.size()) return "";
      char next = pattern[++i];
      bool literal = !std::isalnum(static_cast<unsigned char>(next));
      // The escaped character has already been stepped over, so "\)" inside a group does not lower
      // the depth.
      if (depth > 0) continue;
      if (!literal) {
        end_run();
        continue;
      }
      c = next;
    } else if (c == '(') {
      end_run();
      ++depth;
      continue;
    } else if (c == ')') {
      if (depth > 0) --depth;
      continue;
    } else if (c == '[') {
      end_run();
      in_class = true;
      continue;
    } else if (depth > 0) {
      continue;
    } else if (c == '?' || c == '*' || c == '{') {
      // The character before is optional (or counted): it leaves the run.
      if (!run.empty()) run.pop_back();
      end_run();
      continue;
    } else if (c == '+') {
      // The repeated character occurs at least once and stays in the run, but what follows need
      // not be adjacent to it: "ab+c" gives "ab" and then "c".
      end_run();
      continue;
    } else if (c == '.' || c == '^' || c == '$' || c == '}' || c == ']') {
      end_run();
      continue;
    }
    if (depth == 0) run.push_back(c);
  }
  end_run();
  // A run that ends inside a character would match bytes, not characters.
  while (!best.empty() && (static_cast<unsigned char>(best.back()) & 0x80)) best.pop_back();
  // The trimming above also mends a removed optional character: for "café?" only the last byte of
  // "é" was popped, and its first byte goes here, leaving "caf".
  return best;
}

// Which of the folded fields is filled tells literal_matches how to search: neither for an exact
// search, folded_needle_ for an ASCII needle and folded_points_ for another. This relies on the
// needle not being empty.
TextMatcher::TextMatcher(const TextQuery& query, std::shared_ptr<std::atomic<bool>> cancel)
    : query_(query), cancel_(std::move(cancel)) {
  const bool ascii = std::all_of(query_.needle.begin(), query_.needle.end(), [](char c) { return (unsigned char)c < 0x80; });
  if (!query_.regex) {
    if (!query_.case_sensitive && ascii) {
      folded_needle_ = query_.needle;
      lower_ascii(folded_needle_);
    } else if (!query_.case_sensitive) {
      for (size_t i = 0; i < query_.needle.size();) {
        Utf8Char c = decode_utf8_at(query_.needle, i);
        folded_points_.push_back(c.code ? lower_code_point(*c.code) : 0xFFFD);
        i += c.length;
      }
    }
    return;
  }
  // Checked before compiling, since the compiler's recursion grows with the pattern and could
  // exhaust the stack.
  if (query_.needle.size() > kMaxPattern) throw CommandFailure("The regular expression cannot be used here");
  std::wstring wide;
  for (size_t i = 0; i < query_.needle.size();) {
    Utf8Char c = decode_utf8_at(query_.needle, i);
    char32_t cp = c.code.value_or(0xFFFD);
    // Where wchar_t has 16 bits, a character above U+FFFF becomes a surrogate pair: U+1F600 gives
    // 0xD83D and 0xDE00. regex_matches must widen the lines in the same way, or the two would not
    // compare equal.
    if constexpr (sizeof(wchar_t) == 2) {
      if (cp >= 0x10000) {
        wide.push_back(wchar_t(0xD800 | (cp - 0x10000) >> 10));
        wide.push_back(wchar_t(0xDC00 | ((cp - 0x10000) & 0x3FF)));
      } else {
        wide.push_back(wchar_t(cp));
      }
    } else {
      wide.push_back(wchar_t(cp));
    }
    i += c.length;
  }
  auto flags = std::regex_constants::ECMAScript | std::regex_constants::__polynomial;
  if (!query_.case_sensitive) flags |= std::regex_constants::icase;
  try {
    // The polynomial form never backtracks without bound; it has no back-references.
    regex_ = std::make_unique<Regex>();
    // Case folding beyond ASCII needs a UTF-8 locale's character classes where there is one.
    try {
      // Has to precede assign: the locale is used while compiling, and imbuing a compiled regex
      // discards its pattern.
      regex_->pattern.imbue(std::locale("C.UTF-8"));
    } catch (const std::runtime_error&) {
      // Only ASCII letters fold then.
    }
    regex_->pattern.assign(wide, flags);
  } catch (const std::regex_error&) {
    throw CommandFailure("The regular expression cannot be used here");
  }
  prefilter_ = required_literal(query_.needle);
  prefilter_folded_ = !query_.case_sensitive;
  if (prefilter_folded_) lower_ascii(prefilter_);
}

// Defined where Regex is complete, as the unique_ptr needs that to delete it.
TextMatcher::~TextMatcher() = default;

void TextMatcher::literal_matches(std::string_view text, std::vector<std::pair<size_t, size_t>>& found) const {
  // Records a range unless the whole-word test refuses it. The callers go on from the end after a
  // taken match, so matches do not overlap, but from one position further after a refusal: for
  // "a-a" in "ba-a-a" the find at 1 is refused, and the one at 3, which overlaps it, is taken.
  auto take = [&](size_t start, size_t end) {
    if (query_.whole_word && !(word_boundary(text, start) && word_boundary(text, end))) return false;
    found.emplace_back(start, end);
    return true;
  };
  if (!folded_points_.empty()) {
    // Non-ASCII needle, case ignored: code points lowered one by one, with their byte offsets.
    std::u32string points;
    // Lowering can change how many bytes a character takes, so each code point keeps its place in
    // the original: "aÉb" has the offsets 0, 1, 3 and the closing 4.
    std::vector<uint32_t> offsets;
    points.reserve(text.size());
    offsets.reserve(text.size() + 1);
    for (size_t i = 0; i < text.size();) {
      Utf8Char c = decode_utf8_at(text, i);
      points.push_back(c.code ? lower_code_point(*c.code) : 0xFFFD);
      offsets.push_back(uint32_t(i));
      i += c.length;
    }
    // The closing entry lets a match that reaches the end of the text look up its end.
    offsets.push_back(uint32_t(text.size()));
    const std::u32string_view hay(points);
    for (size_t at = hay.find(folded_points_); at != std::u32string_view::npos && found.size() < kMaxRanges;) {
      size_t end = at + folded_points_.size();
      at = take(offsets[at], offsets[end]) ? hay.find(folded_points_, end) : hay.find(folded_points_, at + 1);
    }
    return;
  }
  std::string lowered;
  std::string_view hay = text;
  std::string_view needle = query_.needle;
  if (!folded_needle_.empty()) {
    lowered.assign(text);
    lower_ascii(lowered);
    hay = lowered;
    needle = folded_needle_;
  }
  for (size_t at = hay.find(needle); at != std::string_view::npos && found.size() < kMaxRanges;) {
    size_t end = at + needle.size();
    at = take(at, end) ? hay.find(needle, end) : hay.find(needle, at + 1);
  }
}

void TextMatcher::regex_matches(std::string_view text, std::vector<std::pair<size_t, size_t>>& found, size_t& slow) const {
  // The lines to try: those holding the pattern's sure literal, else all.
  std::string lowered;
  std::string_view hay = text;
  if (!prefilter_.empty() && prefilter_folded_) {
    lowered.assign(text);
    lower_ascii(lowered);
    hay = lowered;
  }
  auto line_start_of = [&](size_t at) {
    while (at > 0 && text[at - 1] != '\n' && text[at - 1] != '\r') --at;
    return at;
  };
  auto line_end_of = [&](size_t at) {
    while (at < text.size() && text[at] != '\n' && text[at] != '\r') ++at;
    return at;
  };
  std::wstring wide;
  std::vector<uint32_t> offsets;
  uint64_t steps = 0;
  // Widens one line and appends its matches to `found` as byte ranges. `offsets` runs parallel to
  // `wide`, one entry per unit plus a closing one, to lead back from a match to the text.
  auto search_line = [&](size_t from, size_t to) {
    wide.clear();
    offsets.clear();
    for (size_t i = from; i < to;) {
      Utf8Char c = decode_utf8_at(text, i);
      char32_t cp = c.code.value_or(0xFFFD);
      if (sizeof(wchar_t) == 2 && cp >= 0x10000) {
        wide.push_back(wchar_t(0xD800 | (cp - 0x10000) >> 10));
        // Both halves of a pair get the same offset, so a match bound never falls inside a UTF-8
        // character.
        offsets.push_back(uint32_t(i));
        wide.push_back(wchar_t(0xDC00 | ((cp - 0x10000) & 0x3FF)));
      } else {
        wide.push_back(wchar_t(cp));
      }
      offsets.push_back(uint32_t(i));
      i += c.length;
    }
    offsets.push_back(uint32_t(to));
    const std::atomic<bool>* flag = cancel_.get();
    // Taken only once `wide` is complete, because growing it could move the buffer.
    const wchar_t* base = wide.data();
    WatchedIterator end(base + wide.size(), flag, &steps);
    size_t at = 0;
    const size_t before = found.size();
    std::match_results<WatchedIterator> m;
    // The count starts anew for each line but covers all searches within it, so a line with many
    // matches gets no extra time.
    steps = 0;
    try {
      while (at <= wide.size() && found.size() < kMaxRanges) {
        // After the first search the character before the start is real: the flag lets "\b" look
        // at it and keeps "^" from matching in mid-line.
        auto flags = at > 0 ? std::regex_constants::match_prev_avail : std::regex_constants::match_default;
        if (!std::regex_search(WatchedIterator(base + at, flag, &steps), end, m, regex_->pattern, flags)) break;
        size_t start = size_t(m[0].first.get() - base), stop = size_t(m[0].second.get() - base);
        if (stop > start) {
          found.emplace_back(offsets[start], offsets[stop]);
          at = stop;
        } else {
          // Empty matches are dropped, and the step forward keeps the loop from standing still.
          // With "a*" on "baa" the empty match at 0 moves to 1, the range 1 to 3 is kept, and the
          // empty one at 3 moves to 4, which ends the loop.
          at = start + 1;
        }
      }
    } catch (const LineTooSlow&) {
      // Takes back what the line had already given, so that a slow line counts as having no match
      // at all. SearchCancelled is not caught here and reaches the caller of search.
      found.resize(before);
      ++slow;
    }
  };
  if (prefilter_.empty()) {
    for (size_t from = 0; from <= text.size() && found.size() < kMaxRanges;) {
      size_t to = line_end_of(from);
      search_line(from, to);
      if (to >= text.size()) break;
      // CR LF is stepped over as one line end; otherwise an empty line would be tried between the
      // two.
      from = to + (text[to] == '\r' && to + 1 < text.size() && text[to + 1] == '\n' ? 2 : 1);
    }
    return;
  }
  for (size_t at = hay.find(prefilter_); at != std::string_view::npos && found.size() < kMaxRanges;) {
    size_t from = line_start_of(at), to = line_end_of(at);
    search_line(from, to);
    // Resumes at the end of the line just tried, so a line holding the literal several times is
    // searched once and gives no duplicate ranges.
    at = to >= hay.size() ? std::string_view::npos : hay.find(prefilter_, to);
  }
}

size_t TextMatcher::search(std::string_view text, size_t limit, std::vector<LineHit>& out) const {
  if (limit == 0) return 0;
  std::vector<std::pair<size_t, size_t>> found;
  size_t slow = 0;
  if (query_.regex)
    regex_matches(text, found, slow);
  else
    literal_matches(text, found);
  if (found.empty()) return slow;

  // Lines counted from the start as the matches come: LF, CR LF and a lone CR each end one.
  const bool has_cr = std::memchr(text.data(), '\r', text.size()) != nullptr;
  uint64_t line = 1;
  size_t counted = 0, line_start = 0;
  size_t taken = 0;
  LineHit* current = nullptr;
  // No line starts at npos, so the first match opens a hit even on a line that starts at 0.
  size_t current_start = std::string_view::npos, window_from = 0, window_to = 0;
  for (const auto& [start, end] : found) {
    if (start >= counted) {
      // Advance the count to the match.
      if (!has_cr) {
        const char* p = text.data() + counted;
        const char* stop = text.data() + start;
        while (const void* nl = std::memchr(p, '\n', size_t(stop - p))) {
          ++line;
          p = static_cast<const char*>(nl) + 1;
          line_start = size_t(p - text.data());
        }
      } else {
        for (size_t i = counted; i < start; ++i) {
          char c = text[i];
          // The CR of a CR LF is passed over and its LF does the counting: in "a\r\nb" the second
          // line starts at 3.
          if (c == '\n' || (c == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) {
            ++line;
            line_start = i + 1;
          }
        }
      }
      counted = start;
    }
    if (line_start != current_start) {
      // The limit is tested only when a new line begins, so the last line admitted still gets its
      // full count of matches.
      if (taken == limit) break;
      ++taken;
      current_start = line_start;
      size_t line_end = start;
      while (line_end < text.size() && text[line_end] != '\n' && text[line_end] != '\r') ++line_end;
      window_from = line_start;
      window_to = line_end;
      if (line_end - line_start > kLongLine) {
        // For a match at byte 1000 of a 5000-byte line the window runs from 920 to 1320; a match
        // at byte 50 keeps the line's start. Both bounds then move back to the start of a
        // character so that none is cut in two.
        window_from = start - line_start > kBeforeMatch ? start - kBeforeMatch : line_start;
        while (window_from > line_start && (static_cast<unsigned char>(text[window_from]) & 0xC0) == 0x80) --window_from;
        window_to = std::min(line_end, window_from + kLongLine);
        while (window_to < line_end && (static_cast<unsigned char>(text[window_to]) & 0xC0) == 0x80) --window_to;
      }
      LineHit hit;
      hit.line = line;
      hit.text.assign(text.substr(window_from, window_to - window_from));
      hit.at = utf16_length(text.substr(line_start, window_from - line_start));
      out.push_back(std::move(hit));
      // The pointer stays good until the next push_back, after which it is set again at once.
      current = &out.back();
    }
    ++current->matches;
    // A match starting beyond the window, or past the hundredth mark, still counts in `matches`
    // but gets no mark.
    if (current->marks.size() < kMarksPerLine && start >= window_from && start < window_to) {
      uint32_t s = utf16_length(text.substr(window_from, start - window_from));
      // The end is clipped to the window: in ASCII text a 600-byte match at 1000 in the window 920
      // to 1320 is marked from 80 to 400.
      uint32_t e = s + utf16_length(text.substr(start, std::min(end, window_to) - start));
      current->marks.emplace_back(s, e);
    }
  }
  return slow;
}

}  // namespace orveli
