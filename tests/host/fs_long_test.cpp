// fs_copy, fs_du, fs_hash and fs_search: results, progress, cancellation and the
// operation registry.
#if !defined(_WIN32)  // drives from ORVELI_DRIVES, POSIX rights and links; Windows: win32_*_test.cpp
#include <sys/stat.h>

#include "fsops/long_commands.h"
#include "path/path_rules.h"
#include "sandbox.h"

namespace orveli::test {
namespace {

// Takes the arguments by value, so the caller's object stays as it was and calls can be nested
// around address().
Json with_op(Json args, uint32_t op) {
  args["op"] = op;
  return args;
}

// Both ends lie on drive D and paths are lists of names. The caller picks op because a test may
// need the same number to cancel the copy or look up its registry entry.
Json copy_args(std::vector<std::string> from, std::vector<std::string> to, uint32_t op) {
  return Json{{"fd", "D"}, {"fp", from}, {"td", "D"}, {"tp", to}, {"op", op}, {"progress", 1}};
}

TEST(FsCopy, SmallFilesGoInOneCopyWithTheirTimesAndRights) {
  Sandbox box;
  box.put("src.txt", "contents");
  // Owner-only rights differ from what a usual umask gives a new file, so finding them on the
  // target shows that they were carried over.
  fs::permissions(box.at("src.txt"), fs::perms::owner_read | fs::perms::owner_write);
  // The old target is longer than the 8 bytes of the source: writing over it without cutting it
  // off would leave a tail.
  box.put("dst/old.txt", "to be replaced, longer than the source");
  Json source = box.ok("fs_stat", address({"src.txt"}));

  EXPECT_TRUE(box.ok("fs_copy", copy_args({"src.txt"}, {"dst", "old.txt"}, 7)).is_null());
  EXPECT_EQ(box.get("dst/old.txt"), "contents");
  EXPECT_EQ(box.ok("fs_stat", address({"dst", "old.txt"}))["mtime"], source["mtime"]);
  EXPECT_EQ(fs::status(box.at("dst/old.txt")).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  // One message carrying 8, the byte count of "contents", shows that a small file is reported once
  // and as a whole.
  EXPECT_EQ(box.messages(), std::vector<Json>{Json(8)});

  // Neither "new" nor "new/deep" exists yet, so the copy has to create the missing folders of its
  // target.
  EXPECT_TRUE(box.ok("fs_copy", copy_args({"src.txt"}, {"new", "deep", "copy.txt"}, 7)).is_null());
  EXPECT_EQ(box.get("new/deep/copy.txt"), "contents");
  EXPECT_TRUE(box.state().has_op(7)) << "the caller ends a copy's registry entry";
}

TEST(FsCopy, RefusesFoldersEmptyTargetsAndItself) {
  Sandbox box;
  box.put("dir/a.txt", "a");
  EXPECT_EQ(box.fails("fs_copy", copy_args({"dir"}, {"x"}, 1)), "Is a folder");
  EXPECT_EQ(box.fails("fs_copy", copy_args({"dir", "a.txt"}, {}, 1)), "Invalid path");
  EXPECT_EQ(box.fails("fs_copy", copy_args({"missing"}, {"x"}, 1)), "Not found");
  // The "." makes the two name lists differ although they lead to one file, so comparing the lists
  // as sent would not catch this.
  EXPECT_EQ(box.fails("fs_copy", copy_args({"dir", "a.txt"}, {"dir", ".", "a.txt"}, 1)),
            "The source and the destination are the same file");
  // Opening the target for writing before the refusal would have emptied the source as well.
  EXPECT_EQ(box.get("dir/a.txt"), "a");
}

TEST(FsCopy, LargeFilesGoInBlocksWithProgress) {
  Sandbox box;
  std::string big(100u << 20, '\0');
  // Marks the start of each 4096-byte page with its number modulo 256, so a dropped page changes
  // the content; a file of one repeated byte would show only a wrong length.
  for (size_t i = 0; i < big.size(); i += 4096) big[i] = char(i / 4096);
  box.put("big.bin", big);

  EXPECT_TRUE(box.ok("fs_copy", copy_args({"big.bin"}, {"copy.bin"}, 9)).is_null());
  // Messages carry the size of the block just copied, not a running total: 12 blocks of 8 MiB make
  // 96 MiB, and a last one of 4 MiB completes the 100.
  std::vector<Json> expected(12, Json(8u << 20));
  expected.push_back(Json(4u << 20));
  EXPECT_EQ(box.messages(), expected);
  // Compared inside EXPECT_TRUE because a failing EXPECT_EQ would print both 100 MiB strings.
  EXPECT_TRUE(box.get("copy.bin") == big);
  EXPECT_TRUE(box.partials().empty());
}

TEST(FsCopy, CancelledHalfwayLeavesNothing) {
  Sandbox box;
  box.put("big.bin", std::string(100u << 20, 'b'));
  box.put("copy.bin", "previous");
  int seen = 0;
  // Cancels from within the copy's own progress report. The sixth message means 48 of 100 MiB are
  // done, and the count of exactly 6 below proves that no further block was reported after the
  // cancel.
  box.on_message = [&](const Json&) {
    if (++seen == 6) box.state().cancel(11);
  };
  EXPECT_EQ(box.fails("fs_copy", copy_args({"big.bin"}, {"copy.bin"}, 11)), "Cancelled");
  EXPECT_EQ(box.messages().size(), 6u);
  EXPECT_EQ(box.get("copy.bin"), "previous");
  EXPECT_TRUE(box.partials().empty());
}

TEST(FsDu, CountsFilesFoldersAndLinksWithoutFollowing) {
  Sandbox box;
  box.put("one.txt", "12345");
  fs::create_directory(box.at("empty"));
  box.put("tree/a.txt", "aa");
  box.put("tree/sub/b.txt", "bbb");
  fs::create_directory(box.at("tree/sub/inner"));
  // The link leads from tree/sub back to tree. Its own size is the length of its target text, 2
  // bytes for "..".
  fs::create_symlink("..", box.at("tree/sub/up"));  // would loop if followed

  EXPECT_EQ(box.ok("fs_du", with_op(address({"one.txt"}), 1)), (Json{{"size", 5}, {"files", 1}, {"dirs", 0}}));
  // The folder asked about is not counted among its own dirs, so an empty one answers 0.
  EXPECT_EQ(box.ok("fs_du", with_op(address({"empty"}), 2)), (Json{{"size", 0}, {"files", 0}, {"dirs", 0}}));
  Json tree = box.ok("fs_du", with_op(address({"tree"}), 3));
  EXPECT_EQ(tree["size"], 2 + 3 + 2) << "the link counts with its own size";
  // The two text files and the link; dirs below are sub and inner, without tree itself.
  EXPECT_EQ(tree["files"], 3);
  EXPECT_EQ(tree["dirs"], 2);
  EXPECT_EQ(box.fails("fs_du", with_op(address({"missing"}), 4)), "Not found");
  // Op 4 belongs to the call that failed, so the entry must go on the error path too.
  for (uint32_t op : {1, 2, 3, 4}) EXPECT_FALSE(box.state().has_op(op)) << op;
}

TEST(FsDu, ACancelledCountAnswersWhatItHas) {
  Sandbox box;
  box.put("tree/a.txt", "a");
  // The cancel arrives before the operation exists and has to be remembered for it. Unlike fs_copy
  // and fs_hash, fs_du then answers with its totals so far, here zeros, instead of failing.
  box.state().cancel(5);
  EXPECT_EQ(box.ok("fs_du", with_op(address({"tree"}), 5)), (Json{{"size", 0}, {"files", 0}, {"dirs", 0}}));
  EXPECT_FALSE(box.state().has_op(5));
}

TEST(FsHash, ComputesBothDigests) {
  Sandbox box;
  box.put("empty", "");
  box.put("abc", "abc");
  EXPECT_EQ(box.ok("fs_hash", with_op(address({"empty"}), 1)),
            (Json{{"sha256", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
                  {"sha1", "da39a3ee5e6b4b0d3255bfef95601890afd80709"}}));
  EXPECT_EQ(box.ok("fs_hash", with_op(address({"abc"}), 2)),
            (Json{{"sha256", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
                  {"sha1", "a9993e364706816aba3e25717850c26c9cd0d89d"}}));
  // Across three 1 MiB blocks (digests from an independent implementation).
  box.put("blocks", std::string(3u << 20, 'a'));
  EXPECT_EQ(box.ok("fs_hash", with_op(address({"blocks"}), 3)),
            (Json{{"sha256", "6f850bc94ae6f7de14297c01616c36d712d22864497b28a63b81d776b035e656"},
                  {"sha1", "95fabf9f3f6a52aaadcf57e61a66fd56f893095b"}}));
}

TEST(FsHash, CancelSentBeforeTheStartStopsIt) {
  Sandbox box;
  box.put("file", "data");
  box.ok("fs_cancel", Json{{"op", 42}});
  EXPECT_EQ(box.fails("fs_hash", with_op(address({"file"}), 42)), "Cancelled");
  // The cancelled entry must not outlive the operation, or a later one reusing number 42 would be
  // stopped at once.
  EXPECT_FALSE(box.state().has_op(42));
  // A failed resolution leaves the entry for its own fs_op_done.
  EXPECT_EQ(box.fails("fs_hash", Json{{"drive", "1"}, {"path", Json::array()}, {"op", 43}}), "Bad drive");
  EXPECT_TRUE(box.state().has_op(43));
  // An empty path names the root of the drive, which is a folder.
  EXPECT_EQ(box.fails("fs_hash", with_op(address({}), 44)), "Is a folder");
}

TEST(SearchPatterns, MatchWholeLowerCasedNames) {
  // Rows cover separators (";", "," and spaces), whole-name matching, "?" and "*", and folding
  // beyond ASCII. One name is written as two adjacent literals because a "c" directly after \xA9
  // would be read as another hex digit.
  struct Case {
    const char* patterns;
    const char* name;
    bool matches;
  } cases[] = {
      {"*.TXT; *.md", "a.txt", true},   {"*.TXT; *.md", "b.md", true},      {"*.TXT; *.md", "a.txtx", false},
      {"", "anything", true},           {" ,; ", "x", true},                {"a?c", "abc", true},
      {"a?c", "ac", false},             {"a?c", "a\xC3\xA9" "c", true},     {"*a*b*", "xxaxxbxx", true},
      {"*a*b*", "xxbxxa", false},       {"README", "readme", true},         {"\xC3\x84*", "\xC3\xA4rger", true},
  };
  for (const Case& c : cases) {
    // The patterns are passed unfolded, so search_patterns has to fold them itself for "README" to
    // match. For "" and " ,; " it must still yield a pattern that matches everything, since an
    // empty list would leave any false.
    auto patterns = search_patterns(c.patterns);
    // Matching runs on code points, so "?" takes the two bytes C3 A9 as one character.
    auto name = code_points(fold_case(c.name));
    bool any = false;
    for (const auto& p : patterns) any |= glob_match(p, name);
    EXPECT_EQ(any, c.matches) << c.patterns << " / " << c.name;
  }
}

// Flattens hits for comparison: names are joined with "/" and a folder gets a trailing one, so
// ["top", "z.txt"] with isDir set becomes "top/z.txt/".
std::vector<std::string> hit_paths(const Json& hits) {
  std::vector<std::string> out;
  for (const Json& hit : hits) {
    std::string joined;
    for (const Json& name : hit["path"]) joined += (joined.empty() ? "" : "/") + name.get<std::string>();
    out.push_back(joined + (hit["isDir"].get<bool>() ? "/" : ""));
  }
  return out;
}

// The needle is a Json so that a test can pass null, meaning names only, as well as a text. The
// default op can be reused because a search removes its own entry.
Json search_args(std::vector<std::string> path, const std::string& pattern, Json needle, uint32_t op = 1) {
  return Json{{"drive", "D"}, {"path", path}, {"pattern", pattern}, {"needle", needle}, {"op", op}, {"progress", 2}};
}

TEST(FsSearch, FindsNamesInADeterministicOrder) {
  Sandbox box;
  box.put("top/b.txt", "");
  box.put("top/a.txt", "");
  box.put("top/B.MD", "");
  box.put("top/x/c.txt", "");
  box.put("top/y/d.txt", "");
  // A folder whose name fits the pattern is a hit itself. Being pushed last it is also entered
  // first, but it is empty, so y and then x supply the remaining hits.
  fs::create_directory(box.at("top/z.txt"));
  fs::create_symlink("a.txt", box.at("top/link.txt"));
  Json hits = box.ok("fs_search", search_args({"top"}, "*.TXT; *.md", nullptr));
  // Names in byte order within a folder; the most recently pushed folder is taken first.
  EXPECT_EQ(hit_paths(hits), (std::vector<std::string>{"top/B.MD", "top/a.txt", "top/b.txt", "top/link.txt",
                                                         "top/z.txt/", "top/y/d.txt", "top/x/c.txt"}));
  EXPECT_EQ(box.ok("fs_search", search_args({"top"}, "*.TXT; *.md", nullptr)), hits);
  EXPECT_FALSE(box.state().has_op(1));
}

TEST(FsSearch, LooksInsideSmallFilesOnly) {
  Sandbox box;
  // The needle stands in the folder's name only; a hit here would mean that names are searched for
  // it too.
  box.put("s/folder-needle/inside.txt", "nothing");
  box.put("s/plain.txt", "Has the NEEDLE here");
  box.put("s/other.txt", "no match");
  box.put("s/umlaut.txt", "gro\xC3\x9F \xC3\x84RGER");
  // Bytes that are not valid UTF-8 must not keep the rest of the file from being searched.
  box.put("s/broken.txt", "\xFF\xFE needle");
  box.put("s/big.txt", std::string(8u << 20, 'x') + "needle");
  // 8 MiB - 7 + 6 bytes ends one byte below 8 MiB, while big.txt is 6 bytes above it.
  box.put("s/just-under.txt", std::string((8u << 20) - 7, 'x') + "needle");

  EXPECT_EQ(hit_paths(box.ok("fs_search", search_args({"s"}, "*", "Needle"))),
            (std::vector<std::string>{"s/broken.txt", "s/just-under.txt", "s/plain.txt"}));
  EXPECT_EQ(hit_paths(box.ok("fs_search", search_args({"s"}, "*", "\xC3\xA4rger"))),
            (std::vector<std::string>{"s/umlaut.txt"}));
  // big.txt is among the seven, because the size limit matters only when contents are looked at.
  EXPECT_EQ(hit_paths(box.ok("fs_search", search_args({"s"}, "*.txt", ""))).size(), 7u) << "an empty needle is no needle";
}

TEST(FsSearch, ReportsProgressEverySixteenthFolderAndStopsAt3000) {
  Sandbox box;
  // With p itself that makes 21 folders, so reports fall on the 1st and the 17th; a 33rd would be
  // needed for a third.
  for (int i = 0; i < 20; ++i) fs::create_directories(box.at("p/d" + std::to_string(i)));
  box.ok("fs_search", search_args({"p"}, "none", nullptr));
  auto messages = box.messages();
  ASSERT_EQ(messages.size(), 2u) << "folders 1 and 17 of 21";
  EXPECT_EQ(messages[0], (Json{{"dir", {"p"}}, {"hits", 0}}));

  // Five more files than the limit, so the search has to cut its answer short.
  for (int i = 0; i < 3005; ++i) box.put("many/f" + std::to_string(i), "");
  EXPECT_EQ(box.ok("fs_search", search_args({"many"}, "f*", nullptr)).size(), 3000u);
}

TEST(FsSearch, ACancelledSearchAnswersItsHits) {
  Sandbox box;
  box.put("c/a.txt", "");
  box.state().cancel(8);
  // Like fs_du, a cancelled search succeeds with what it has found so far, here an empty list.
  EXPECT_EQ(box.ok("fs_search", search_args({"c"}, "*", nullptr, 8)), Json::array());
  EXPECT_FALSE(box.state().has_op(8));
  // Leaving the needle out is an error, whereas sending it as null is a valid search by name.
  EXPECT_EQ(box.fails("fs_search", Json{{"drive", "D"}, {"path", {"c"}}, {"pattern", "*"}, {"op", 1}, {"progress", 1}}),
            "The command fs_search is missing its argument needle");
}

}  // namespace
}  // namespace orveli::test

#endif  // !_WIN32
