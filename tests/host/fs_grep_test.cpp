// fs_grep and the text search under it: decoding as the editor does, literal and regular
// expression matches with their lines and UTF-16 columns, the name filter, the caps, streaming
// and cancelling.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "fsops/text_search.h"
#include "lib/command.h"

#if !defined(_WIN32)
#include "sandbox.h"
#endif

namespace orveli::test {
namespace {

// A comparable form of a hit. `line` counts from 1, `at` is where the shown text begins within its
// line, and `marks` are start and end offsets within that shown text, all columns in UTF-16 units.
struct Found {
  uint64_t line;
  std::string text;
  uint32_t at;
  std::vector<std::pair<uint32_t, uint32_t>> marks;
  bool operator==(const Found&) const = default;
};

// Lets a failed comparison print the hits in readable form, as line, start, text and marks.
std::ostream& operator<<(std::ostream& out, const Found& f) {
  out << f.line << ":" << f.at << ":" << f.text << " [";
  for (auto [s, e] : f.marks) out << s << "-" << e << " ";
  return out << "]";
}

// Runs one search with a cancel flag that nobody sets. `limit` counts matching lines, not single
// matches.
std::vector<Found> find_in(const std::string& text, TextQuery query, size_t limit = 1000) {
  TextMatcher matcher(query, std::make_shared<std::atomic<bool>>(false));
  std::vector<LineHit> hits;
  matcher.search(text, limit, hits);
  std::vector<Found> out;
  for (const auto& h : hits) out.push_back({h.line, h.text, h.at, h.marks});
  return out;
}

TEST(TextOfFile, ReadsBytesAsTheEditorOpensThem) {
  // Built with an explicit length, since a literal alone would end at its first zero byte and give
  // an empty string.
  const std::string nul("\0", 1);
  // A byte order mark is looked at before zero bytes, or UTF-16 text would count as binary. A zero
  // at offset 201 makes a file binary but one at 9000 does not, so the sample ends between them.
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"caf\xC3\xA9", "caf\xC3\xA9"},
      {"\xEF\xBB\xBF" "caf\xC3\xA9", "caf\xC3\xA9"},                                  // UTF-8 mark dropped
      {std::string("\xFF\xFE" "c\0\xE9\0=\xD8\x00\xDE", 10), "c\xC3\xA9\xF0\x9F\x98\x80"},  // UTF-16 LE, a pair
      {std::string("\xFE\xFF\0c\0\xE9", 6), "c\xC3\xA9"},                            // UTF-16 BE
      {"caf\xE9 na\xEFve \x80", "caf\xC3\xA9 na\xC3\xAFve \xE2\x82\xAC"},              // Windows-1252
      {"abc" + nul + "def", std::nullopt},                                          // binary
      {std::string(9000, 'a') + nul, std::string(9000, 'a') + nul},                 // past the sample
      {std::string(200, 'a') + "\xFF" + nul, std::nullopt},
  };
  for (const auto& [bytes, expected] : cases) {
    // The returned view may point into this string or into the input, so both have to live as long
    // as the view is used.
    std::string storage;
    std::optional<std::string_view> text = text_of_file(bytes, storage);
    ASSERT_EQ(text.has_value(), expected.has_value()) << bytes.substr(0, 20);
    if (text) {
      EXPECT_EQ(std::string(*text), *expected) << bytes.substr(0, 20);
    }
  }
}

TEST(TextMatcher, FindsLinesAndMarksInUtf16Units) {
  const std::string text = "alpha Beta\r\nbeta beta\rno\n\xF0\x9F\x98\x80 beta\nbetamax";
  struct Case {
    const char* name;
    // The three flags after the pattern are case sensitive, whole word and regular expression, in
    // that order.
    TextQuery query;
    std::vector<Found> expected;
  };
  // The emoji is 4 bytes but 2 UTF-16 units, so with the space after it "beta" is marked 3 to 7.
  // Whole word and the "\b" pattern both drop "betamax", and "^" and "$" hold at each line's ends.
  const std::vector<Case> cases = {
      {"case ignored",
       {"beta", false, false, false},
       {{1, "alpha Beta", 0, {{6, 10}}}, {2, "beta beta", 0, {{0, 4}, {5, 9}}}, {4, "\xF0\x9F\x98\x80 beta", 0, {{3, 7}}},
        {5, "betamax", 0, {{0, 4}}}}},
      {"case kept", {"Beta", true, false, false}, {{1, "alpha Beta", 0, {{6, 10}}}}},
      {"whole word", {"BETA", false, true, false},
       {{1, "alpha Beta", 0, {{6, 10}}}, {2, "beta beta", 0, {{0, 4}, {5, 9}}}, {4, "\xF0\x9F\x98\x80 beta", 0, {{3, 7}}}}},
      {"regex per line", {"^b.+a$", false, false, true}, {{2, "beta beta", 0, {{0, 9}}}}},
      {"regex classes", {"be(t|x)a\\b", true, false, true},
       {{2, "beta beta", 0, {{0, 4}, {5, 9}}}, {4, "\xF0\x9F\x98\x80 beta", 0, {{3, 7}}}}},
      {"nothing", {"gamma", false, false, false}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(find_in(text, c.query), c.expected) << c.name;
}

TEST(TextMatcher, FoldsNonAsciiAndCutsLongLines) {
  // "Ä" takes 2 bytes in UTF-8 but 1 unit in UTF-16, so the marks are 0 to 5 and 6 to 11. Folding
  // must also match it with "ä", which ASCII rules would not do.
  EXPECT_EQ(find_in("\xC3\x84RGER \xC3\xA4rger", {"\xC3\xA4rger", false, false, false}),
            (std::vector<Found>{{1, "\xC3\x84RGER \xC3\xA4rger", 0, {{0, 5}, {6, 11}}}}));
  std::string line = std::string(1000, 'x') + "needle" + std::string(1000, 'y');
  auto found = find_in(line, {"needle", true, false, false});
  ASSERT_EQ(found.size(), 1u);
  // The line has 2006 characters and the match starts at 1000. The shown text is cut to 400 and
  // begins 80 before the match, at 920, so within it the mark runs from 80 to 86.
  EXPECT_EQ(found[0].at, 920u);
  EXPECT_EQ(found[0].text.size(), 400u);
  EXPECT_EQ(found[0].marks, (std::vector<std::pair<uint32_t, uint32_t>>{{80, 86}}));
  EXPECT_EQ(find_in("a\na\na\na", {"a", true, false, false}, 2).size(), 2u) << "the line limit";
}

TEST(TextMatcher, RefusesPatternsItCannotRunSafely) {
  auto flag = std::make_shared<std::atomic<bool>>(false);
  // A back reference, an unclosed class and a repeat whose bounds are reversed. The first is valid
  // in many dialects but is refused here all the same.
  for (const char* bad : {"(a)\\1", "[", "a{2,1}"}) {
    try {
      // The constructor has to throw, so a bad pattern is refused before any file is read; the
      // next line runs only if it was accepted.
      TextMatcher matcher({bad, true, false, true}, flag);
      ADD_FAILURE() << bad;
    } catch (const CommandFailure& failure) {
      EXPECT_STREQ(failure.what(), "The regular expression cannot be used here") << bad;
    }
  }
}

TEST(TextMatcher, ABadlyBacktrackingPatternGivesUpEachLineAndStopsOnCancel) {
  auto flag = std::make_shared<std::atomic<bool>>(false);
  // A run of letters "a" can be split into "a" and "aa" in fast growing numbers of ways, already 8
  // for 5 letters. With no "c" after them, plain backtracking would try them all.
  TextMatcher matcher({"(a|aa)*c", true, false, true}, flag);
  // A line it crawls over counts as no match; the other lines are still searched.
  std::vector<LineHit> hits;
  EXPECT_EQ(matcher.search(std::string(100000, 'a') + "\naac\n", 10, hits), 1u);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].line, 2u);

  std::string many;
  // 200 such lines keep the search busy long enough for the flag to be set while it runs; a quick
  // search would return normally and throw nothing.
  for (int i = 0; i < 200; ++i) many += std::string(100000, 'a') + "\n";
  std::thread stopper([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    flag->store(true);
  });
  auto began = std::chrono::steady_clock::now();
  EXPECT_THROW(matcher.search(many, 10, hits), SearchCancelled);
  // The thread uses the flag and must be joined before it is destroyed, or the program ends. The
  // check above does not leave the test on failure, so this line is reached.
  stopper.join();
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(5));
}

TEST(RequiredLiteral, TakesOnlyWhatEveryMatchHolds) {
  // The longest run of plain characters sure to be in a match wins: "barbaz" over "foo". In
  // "ab?cd" the "b" may be missing, leaving "cd", and in "ab+c" more "b" may follow, so only "ab"
  // is sure. An empty result means nothing is certain.
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"needle", "needle"},   {"foo\\d+barbaz", "barbaz"}, {"ab?cd", "cd"},   {"a|b", ""},
      {"(x)yz[abc]w", "yz"},   {"\\.config", ".config"},    {"ab+c", "ab"},    {"\\w+", ""},
  };
  for (auto [pattern, literal] : cases) EXPECT_EQ(required_literal(pattern), literal) << pattern;
}

#if !defined(_WIN32)
// Fills in every argument of fs_grep, ignoring case by default, so a test names only what it
// varies. `op` is the id under which a running search can be cancelled.
Json grep_args(std::vector<std::string> path, const std::string& needle, const std::string& filter = "", bool regex = false,
               uint32_t op = 1) {
  return Json{{"drive", "D"},         {"path", path},      {"needle", needle}, {"caseSensitive", false},
              {"wholeWord", false},   {"regex", regex},    {"filter", filter}, {"op", op},
              {"progress", 3}};
}

// The sandbox collects the messages of all its searches, so a second search in a test is read from
// the count noted before it.
std::vector<Json> since(const std::vector<Json>& messages, size_t from) {
  return std::vector<Json>(messages.begin() + long(from), messages.end());
}

// Every "path:line" the messages streamed.
std::vector<std::string> streamed(const std::vector<Json>& messages) {
  std::vector<std::string> out;
  for (const Json& m : messages)
    for (const Json& file : m["files"]) {
      std::string joined;
      for (const auto& name : file["path"]) joined += (joined.empty() ? "" : "/") + name.get<std::string>();
      for (const Json& line : file["lines"]) out.push_back(joined + ":" + std::to_string(line["line"].get<int>()));
    }
  return out;
}

TEST(FsGrep, SearchesEveryEncodingSkipsBinaryAndFilters) {
  Sandbox box;
  box.put("t/a.ts", "let word = 1;\nword();\n");
  // UTF-16 with its mark: 2 bytes and 5 units, 12 bytes in all. Every second byte is zero, yet the
  // file must be searched as text.
  box.put("t/b.py", std::string("\xFF\xFE" "w\0o\0r\0d\0\n\0", 12));
  box.put("t/c.txt", "caf\xE9 word\r\n");
  box.put("t/sub/d.ts", "no\nno\nWORD\n");
  box.put("t/e.bin", std::string("word\0", 5));
  // 8 MiB plus 4 bytes goes over the size limit, so its "word" is not found and the file is
  // counted under tooLarge.
  box.put("t/big.ts", std::string(8u << 20, 'x') + "word");
  Json answer = box.ok("fs_grep", grep_args({"t"}, "word"));
  EXPECT_EQ(streamed(box.messages()),
            (std::vector<std::string>{"t/a.ts:1", "t/a.ts:2", "t/b.py:1", "t/c.txt:1", "t/sub/d.ts:3"}));
  // The binary e.bin counts as searched although it gives no match; big.ts does not. That makes 5
  // searched, of which 4 hold matches.
  EXPECT_EQ(answer["searched"], 5);
  EXPECT_EQ(answer["files"], 4);
  EXPECT_EQ(answer["matches"], 5);
  EXPECT_EQ(answer["tooLarge"], 1);
  EXPECT_EQ(answer["capped"], false);
  EXPECT_EQ(answer["cancelled"], false);
  Json first = box.messages().front()["files"][0];
  // The size is in bytes, line ends included: 14 for the first line and 8 for the second.
  EXPECT_EQ(first["size"], 22);
  EXPECT_TRUE(first["mtime"].is_number());
  // A finished search gives up its id, so that a late cancel finds nothing to stop.
  EXPECT_FALSE(box.state().has_op(1));

  size_t before = box.messages().size();
  // The filter takes several patterns split by semicolons, allows a space after one and ignores
  // case, so "*.TS" finds a.ts and c.txt drops out.
  box.ok("fs_grep", grep_args({"t"}, "w.rd\\b", "*.TS; *.py", true));
  EXPECT_EQ(streamed(since(box.messages(), before)), (std::vector<std::string>{"t/a.ts:1", "t/a.ts:2", "t/b.py:1", "t/sub/d.ts:3"}));
}

TEST(FsGrep, StopsAtTheLineCapAndOnCancel) {
  Sandbox box;
  std::string many;
  // 10 lines more than the cap of 20000, so the search has to stop inside this file.
  for (int i = 0; i < 20010; ++i) many += "hit\n";
  box.put("cap/many.txt", many);
  box.put("cap/z.txt", "hit");
  Json answer = box.ok("fs_grep", grep_args({"cap"}, "hit"));
  EXPECT_EQ(answer["lines"], 20000);
  EXPECT_EQ(answer["capped"], true);
  EXPECT_EQ(streamed(box.messages()).size(), 20000u);

  // Counting from 100 keeps all the names equally long, so sorting by name gives the same order as
  // the numbers.
  for (int i = 0; i < 50; ++i) box.put("stop/f" + std::to_string(100 + i) + ".txt", "hit");
  size_t before = box.messages().size();
  // Cancels from within the first message, while the search is still running. The id has to be the
  // one passed in the next call.
  box.on_message = [&](const Json&) { box.state().cancel(9); };
  answer = box.ok("fs_grep", grep_args({"stop"}, "hit", "", false, 9));
  EXPECT_EQ(answer["cancelled"], true);
  EXPECT_EQ(streamed(since(box.messages(), before)).size(), 1u);
  EXPECT_EQ(answer["files"], 1) << "the first file's batch goes at once, and the cancel stops the next";
  EXPECT_FALSE(box.state().has_op(9));
}

TEST(FsGrep, RefusesBadArguments) {
  Sandbox box;
  box.put("f/a.txt", "a");
  EXPECT_EQ(box.fails("fs_grep", grep_args({"f"}, "")), "The argument needle of fs_grep must not be empty");
  EXPECT_EQ(box.fails("fs_grep", grep_args({"f"}, "(a)\\1", "", true)), "The regular expression cannot be used here");
  EXPECT_EQ(box.fails("fs_grep", grep_args({"f", "a.txt"}, "a")), "Not a folder");
  EXPECT_EQ(box.fails("fs_grep", grep_args({"missing"}, "a")), "Not found");
  Json args = grep_args({"f"}, "a");
  // The helper supplies all the arguments, so removing one shows that this flag is required and
  // has no silent default.
  args.erase("wholeWord");
  EXPECT_EQ(box.fails("fs_grep", args), "The command fs_grep is missing its argument wholeWord");
}
#endif

}  // namespace
}  // namespace orveli::test
