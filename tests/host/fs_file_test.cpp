// fs_stat, fs_read, fs_write and fs_abort_write on real folders, with the save's faults.
#if !defined(_WIN32)  // drives from ORVELI_DRIVES, POSIX rights and links; Windows: win32_*_test.cpp
#include <cerrno>
#include <sys/stat.h>

#include "fsops/save_steps.h"
#include "save_step_faults.h"
#include "sandbox.h"

namespace orveli::test {
namespace {

// Builds the header of one fs_write chunk on drive D. A save is a run of these with one tag:
// `append` false starts the partial file, `append` true adds to it, and `last` puts it in the
// target's place. The default `mtime` of 0 keeps the time of writing.
Json header(std::vector<std::string> path, const std::string& tag, bool append, bool last, double mtime = 0) {
  return Json{{"drive", "D"}, {"path", path}, {"tag", tag}, {"append", append}, {"last", last}, {"mtime", mtime}};
}

// The partial file of this process's write `tag` to `relative`.
std::string partial_of(const std::string& relative, const std::string& tag) {
  // The name holds the process id, so this matches only because the commands run inside the test
  // process. With pid 77, "a/b/out.txt" and "tag1" give "a/b/out.txt.qz-part-77-tag1", beside the
  // target and not in a temporary folder.
  return relative + ".qz-part-" + std::to_string(::getpid()) + "-" + tag;
}

mode_t mode_of(const std::string& path) {
  // Zeroed first, so a failed stat gives mode 0, which cannot pass for the 0600 the callers
  // expect.
  struct stat st {};
  ::stat(path.c_str(), &st);
  // The mask drops the file type bits, which would otherwise make a regular file's mode differ
  // from a plain 0600.
  return st.st_mode & 07777;
}

TEST(FsStat, ReportsFilesFoldersRootsAndBrokenLinks) {
  Sandbox box;
  box.put("notes.txt", "hello");
  box.put(".hidden", "");
  fs::create_directory(box.at("folder"));
  fs::create_symlink(box.at("missing-target"), box.at("dangling"));

  Json file = box.ok("fs_stat", address({"notes.txt"}));
  EXPECT_EQ(file["name"], "notes.txt");
  EXPECT_EQ(file["isDir"], false);
  EXPECT_EQ(file["size"], 5);
  // Times are in milliseconds. A time in seconds is about 1.7e9 and would fall far below this
  // bound.
  EXPECT_GT(file["mtime"].get<double>(), 1.5e12);
  EXPECT_EQ(file["hidden"], false);
  EXPECT_FALSE(file.contains("link"));

  EXPECT_EQ(box.ok("fs_stat", address({".hidden"}))["hidden"], true);
  Json folder = box.ok("fs_stat", address({"folder"}));
  EXPECT_EQ(folder["isDir"], true);
  // A folder answers 0, not the size its file system records for the directory itself.
  EXPECT_EQ(folder["size"], 0);

  // An empty path is the drive root, which has no name of its own but is still a folder.
  Json root = box.ok("fs_stat", address({}));
  EXPECT_EQ(root["name"], "");
  EXPECT_EQ(root["isDir"], true);

  // A link without a target is still an item, so it gets an entry and not the null of an absent
  // name. Unlike fs_list, fs_stat leaves out the `link` member even here.
  Json broken = box.ok("fs_stat", address({"dangling"}));
  EXPECT_EQ(broken["name"], "dangling");
  EXPECT_EQ(broken["isDir"], false);
  EXPECT_FALSE(broken.contains("link"));

  // Absence is a successful answer of null, not a failure, so a caller can ask whether a name
  // exists.
  EXPECT_TRUE(box.ok("fs_stat", address({"absent.txt"})).is_null());
  EXPECT_TRUE(box.ok("fs_stat", address({"notes.txt", "below"})).is_null()) << "a file used as a folder is absent";
}

TEST(FsRead, HonoursTheLimit) {
  Sandbox box;
  // The length is passed because a string built from the bare literal would stop at the zero byte
  // after "abc". The read has to carry all 7 bytes.
  box.put("data.bin", std::string("abc\0def", 7));
  // A null limit reads everything, one past the end returns what there is, 0 gives an empty body,
  // and a fraction is cut down, so 2.7 reads 2 bytes.
  struct Case {
    Json limit;
    std::string expected;
  } cases[] = {
      {nullptr, std::string("abc\0def", 7)}, {100, std::string("abc\0def", 7)}, {0, ""}, {3, "abc"}, {2.7, "ab"},
  };
  for (const Case& c : cases) {
    Json args = address({"data.bin"});
    args["limit"] = c.limit;
    BridgeReply reply = box.call("fs_read", args);
    EXPECT_EQ(reply.status, 200) << c.limit;
    EXPECT_EQ(reply.content_type, "application/octet-stream");
    EXPECT_EQ(reply.body, c.expected) << "limit " << c.limit;
  }
}

TEST(FsRead, RefusesFoldersAndMissingFiles) {
  Sandbox box;
  fs::create_directory(box.at("folder"));
  Json args = address({"folder"});
  // A null limit is a valid one, so the refusals below are about the path and not about the
  // arguments.
  args["limit"] = nullptr;
  EXPECT_EQ(box.fails("fs_read", args), "Is a folder");
  args["path"] = {"nothing.txt"};
  EXPECT_EQ(box.fails("fs_read", args), "Not found");
}

TEST(FsWrite, WritesChunksIntoNewFoldersAndKeepsTheTime) {
  Sandbox box;
  // The time ends in 123 milliseconds, so a host that kept whole seconds only would fail the exact
  // comparison at the end of this test.
  const double mtime = 1700000000123;
  // Neither "a" nor "b" exists yet; the first chunk has to create both before it can open its
  // partial file.
  EXPECT_EQ(box.write_chunk(header({"a", "b", "out.txt"}, "tag1", false, false, mtime), "first ").status, 200);
  EXPECT_EQ(box.get(partial_of("a/b/out.txt", "tag1")), "first ");
  EXPECT_FALSE(box.exists("a/b/out.txt")) << "the target appears only with the last chunk";
  BridgeReply second = box.write_chunk(header({"a", "b", "out.txt"}, "tag1", true, false, mtime), "second ");
  EXPECT_EQ(second.status, 200);
  EXPECT_EQ(second.body, "null") << "only the last chunk answers the file's entry";
  BridgeReply last = box.write_chunk(header({"a", "b", "out.txt"}, "tag1", true, true, mtime), "third");
  EXPECT_EQ(last.status, 200);
  EXPECT_EQ(box.get("a/b/out.txt"), "first second third");
  EXPECT_TRUE(box.partials("a/b").empty());
  Json stat = box.ok("fs_stat", address({"a", "b", "out.txt"}));
  EXPECT_EQ(stat["mtime"].get<double>(), mtime);
  // The whole entry is compared, so the reply to the last chunk must have the same members and
  // values as a stat made after the save.
  EXPECT_EQ(Json::parse(last.body), stat) << "the last chunk answers what a stat would";
}

TEST(FsWrite, ReplacesAnOldFileWithAnEmptyOneInOneCall) {
  Sandbox box;
  box.put("old.txt", "old content");
  // With `append` false and `last` true a single chunk both starts and finishes the save. Its
  // empty body must still replace the old content.
  ASSERT_EQ(box.write_chunk(header({"old.txt"}, "z", false, true), "").status, 200);
  EXPECT_EQ(box.get("old.txt"), "");
  Json stat = box.ok("fs_stat", address({"old.txt"}));
  // The clock here counts whole seconds, so the two times can differ by most of a second even on a
  // fast machine; 5000 ms leaves room for that.
  EXPECT_NEAR(stat["mtime"].get<double>(), double(std::time(nullptr)) * 1000, 5000) << "mtime 0 keeps the time of writing";
}

// A chunk's `keep` copies a range of the file being replaced before its own bytes.
Json keeping(Json chunk, Json range) {
  // The range is plain JSON, not a pair of numbers, so tests can also send null or a malformed
  // range.
  chunk["keep"] = std::move(range);
  return chunk;
}

TEST(FsWrite, KeepsRangesOfTheFileItReplaces) {
  Sandbox box;
  box.put("doc.txt", "0123456789");
  // Offsets refer to the old file, which stays in place until the last chunk. This chunk copies
  // "0123" and adds "AB"; the next copies 4 bytes from offset 6, "6789", and adds nothing.
  ASSERT_EQ(box.write_chunk(keeping(header({"doc.txt"}, "k", false, false), {0, 4}), "AB").status, 200);
  ASSERT_EQ(box.write_chunk(keeping(header({"doc.txt"}, "k", true, true), {6, 4}), "").status, 200);
  EXPECT_EQ(box.get("doc.txt"), "0123AB6789");
  // null and an empty range keep nothing; a range of a whole large file is copied whole.
  std::string large(3 << 20, 'x');
  // The first and last bytes differ from the filler, so a copy that is shifted or cut short at
  // either end does not compare equal.
  large[0] = 'a';
  large[large.size() - 1] = 'z';
  box.put("large.txt", large);
  ASSERT_EQ(box.write_chunk(keeping(header({"large.txt"}, "l", false, false), nullptr), "<").status, 200);
  ASSERT_EQ(box.write_chunk(keeping(header({"large.txt"}, "l", true, false), {0, 0}), "").status, 200);
  // The range covers the whole old file, 3 MiB, and lands between the "<" written by the first
  // chunk and this chunk's own ">".
  ASSERT_EQ(box.write_chunk(keeping(header({"large.txt"}, "l", true, true), {0, large.size()}), ">").status, 200);
  EXPECT_EQ(box.get("large.txt"), "<" + large + ">");
  EXPECT_TRUE(box.partials().empty());
}

TEST(FsWrite, AKeptRangeTheFileNoLongerHasFailsAndChangesNothing) {
  Sandbox box;
  box.put("doc.txt", "short");
  // The first three ranges are well formed but cannot be met: "short" has 5 bytes, so 4 bytes from
  // offset 2 would end at 6, offset 9 is past the end, and an absent file has no bytes. The other
  // four are malformed: one number, a negative offset, a fraction and a string.
  struct Case {
    Json header;
    std::string text;
  } cases[] = {
      {keeping(header({"doc.txt"}, "a", false, true), {2, 4}), "The file changed while it was being saved"},
      {keeping(header({"doc.txt"}, "b", false, true), {9, 1}), "The file changed while it was being saved"},
      {keeping(header({"absent.txt"}, "c", false, true), {0, 1}), "The file changed while it was being saved"},
      {keeping(header({"doc.txt"}, "d", false, true), {1}), "The argument keep of fs_write must be an offset and a length, two whole numbers"},
      {keeping(header({"doc.txt"}, "e", false, true), {-1, 2}), "The argument keep of fs_write must be an offset and a length, two whole numbers"},
      {keeping(header({"doc.txt"}, "f", false, true), {0.5, 2}), "The argument keep of fs_write must be an offset and a length, two whole numbers"},
      {keeping(header({"doc.txt"}, "g", false, true), "0,1"), "The argument keep of fs_write must be an offset and a length, two whole numbers"},
  };
  // Each header is both first and last chunk, so a range wrongly accepted would replace doc.txt at
  // once and show in the checks after the loop.
  for (const Case& c : cases) {
    BridgeReply reply = box.write_chunk(c.header, "new");
    EXPECT_EQ(reply.status, 400) << c.header.dump();
    EXPECT_EQ(reply.body, c.text) << c.header.dump();
  }
  EXPECT_EQ(box.get("doc.txt"), "short");
  EXPECT_FALSE(box.exists("absent.txt"));
  EXPECT_TRUE(box.partials().empty());
}

// A chunk may name what the page knows of the target (fs_stat's mtime and size); a target
// that differs is left alone, one that is gone is written again.
TEST(FsWrite, WritesOverTheKnownFileOnly) {
  // Merges the known values into the header, as members beside `tag` and `last`.
  const auto knowing = [](Json chunk, const Json& known) {
    chunk.update(known);
    return chunk;
  };
  const std::string changed = "The file was changed by another program";
  Sandbox box;
  box.put("doc.txt", "old");
  // Taken from fs_stat itself, because the check compares against the value the page was given;
  // even 1 ms less counts as changed.
  const double mtime = box.ok("fs_stat", address({"doc.txt"}))["mtime"].get<double>();
  // "old" has 3 bytes, so sizes 4 and 2 are both wrong. One differing value is enough to refuse,
  // even when the other is right, and a null value is not checked.
  struct Case {
    Json known;
    std::string failure;  // "" for a write that goes through
  } cases[] = {
      {{{"ifMtime", mtime - 1}}, changed},
      {{{"ifSize", 4}}, changed},
      {{{"ifMtime", mtime}, {"ifSize", 2}}, changed},
      {{{"ifMtime", "yesterday"}}, "The argument ifMtime of fs_write must be a number"},
      {{{"ifMtime", mtime}, {"ifSize", nullptr}}, ""},
  };
  // The rounds share one file, so the case that goes through must stay last: it turns "old" into
  // "new", and a refused case after it would find the wrong content.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.known.dump());
    BridgeReply reply = box.write_chunk(knowing(header({"doc.txt"}, "k", false, true), c.known), "new");
    EXPECT_EQ(reply.status, c.failure.empty() ? 200 : 400);
    EXPECT_EQ(box.get("doc.txt"), c.failure.empty() ? "new" : "old");
    if (!c.failure.empty()) EXPECT_EQ(reply.body, c.failure);
    EXPECT_TRUE(box.partials().empty());
  }
  // There is nothing to overwrite when the target is gone, so a known time does not block the
  // save.
  EXPECT_EQ(box.write_chunk(knowing(header({"gone.txt"}, "g", false, true), {{"ifMtime", mtime}}), "again").status, 200);
  EXPECT_EQ(box.get("gone.txt"), "again");
}

TEST(FsWrite, RefusesBadTargetsAndTags) {
  Sandbox box;
  fs::create_directory(box.at("folder"));
  // Together with the accepted tag below, the cases bound a tag at 1 to 32 characters and refuse
  // hyphen, underscore and non-ASCII letters. The tag becomes part of a file name, and a hyphen
  // already separates it from the process id there.
  struct Case {
    Json header;
    std::string text;
  } cases[] = {
      {header({"folder"}, "t", false, true), "A folder with this name exists"},
      {header({}, "t", false, true), "Invalid path"},
      {header({"x.txt"}, "", false, true), "Bad write tag"},
      {header({"x.txt"}, std::string(33, 'a'), false, true), "Bad write tag"},
      {header({"x.txt"}, "a-b", false, true), "Bad write tag"},
      {header({"x.txt"}, "a_b", false, true), "Bad write tag"},
      {header({"x.txt"}, "caf\xC3\xA9", false, true), "Bad write tag"},
      {header({"..", "x.txt"}, "t", false, true), "Invalid name: .."},
  };
  for (const Case& c : cases) {
    BridgeReply reply = box.write_chunk(c.header, "data");
    EXPECT_EQ(reply.status, 400);
    EXPECT_EQ(reply.body, c.text) << c.header.dump();
  }
  // 32 characters is the longest tag accepted; the case above with 33 is refused.
  EXPECT_EQ(box.write_chunk(header({"x.txt"}, std::string(32, 'a'), false, true), "ok").status, 200);
  EXPECT_TRUE(fs::is_empty(box.at("folder")));
  EXPECT_TRUE(box.partials().empty());
}

TEST(FsWrite, KeepsAPrivateFilePrivateAndItsOwner) {
  Sandbox box;
  box.put("secret.txt", "old");
  fs::permissions(box.at("secret.txt"), fs::perms::owner_read | fs::perms::owner_write);
  // Only root may give a file to another owner, so the owner is set and checked only when the test
  // runs as root.
  bool root = ::geteuid() == 0;
  if (root) ASSERT_EQ(::chown(box.at("secret.txt").c_str(), 4321, 4321), 0);

  ASSERT_EQ(box.write_chunk(header({"secret.txt"}, "p1", false, false), "new ").status, 200);
  // Checked between the chunks: if the rights were set only at the end, other users could read the
  // new content of a private file during the save.
  EXPECT_EQ(mode_of(box.at(partial_of("secret.txt", "p1"))), 0600u) << "private while it is being written";
  ASSERT_EQ(box.write_chunk(header({"secret.txt"}, "p1", true, true), "text").status, 200);
  EXPECT_EQ(box.get("secret.txt"), "new text");
  EXPECT_EQ(mode_of(box.at("secret.txt")), 0600u);
  if (root) {
    // The save puts a new file in place of the old one. Without handing the owner on, a save by
    // root would leave the file owned by 0, not 4321.
    struct stat st {};
    ::stat(box.at("secret.txt").c_str(), &st);
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 4321u);
  }
}

TEST(FsWrite, SavesThroughALinkAndKeepsTheLink) {
  Sandbox box;
  box.put("real/file.txt", "old");
  // The link's target is relative, so it has to be resolved from the folder holding the link and
  // not from the working directory of the process.
  fs::create_symlink("real/file.txt", box.at("shortcut.txt"));
  ASSERT_EQ(box.write_chunk(header({"shortcut.txt"}, "s", false, true), "new").status, 200);
  // Renaming the partial file onto the link itself would turn the link into a plain file and leave
  // real/file.txt with its old content.
  EXPECT_TRUE(fs::is_symlink(box.at("shortcut.txt")));
  EXPECT_EQ(box.get("real/file.txt"), "new");
  // Both folders are searched, since a leftover could lie beside the link or beside the real file.
  EXPECT_TRUE(box.partials().empty());
  EXPECT_TRUE(box.partials("real").empty());

  // A link whose target does not exist yet gets that target written.
  fs::create_symlink("real/later.txt", box.at("pending.txt"));
  ASSERT_EQ(box.write_chunk(header({"pending.txt"}, "s", false, true), "made").status, 200);
  EXPECT_TRUE(fs::is_symlink(box.at("pending.txt")));
  EXPECT_EQ(box.get("real/later.txt"), "made");
}

TEST(FsWrite, LeavesAReadOnlyFileAlone) {
  Sandbox box;
  box.put("locked.txt", "keep me");
  // Mode 0440 has no write bit. Replacing a file by rename needs rights on its folder, not on the
  // file, so without a look at the file itself this save would go through.
  fs::permissions(box.at("locked.txt"), fs::perms::owner_read | fs::perms::group_read);
  BridgeReply reply = box.write_chunk(header({"locked.txt"}, "r", false, true), "lost?");
  EXPECT_EQ(reply.body, "Access denied");
  EXPECT_EQ(box.get("locked.txt"), "keep me");
  EXPECT_TRUE(box.partials().empty());
}

// Each fault of the save path, injected at its step, must leave the old file byte for
// byte and no partial file behind.
TEST(FsWriteFaults, AFailedStepLeavesTheOldFileWhole) {
  // `inject` swaps one step of the save for a failing one, and `chunk_that_fails` says which of
  // the two chunks must report it. Flush and rename faults surface on the last chunk, so the first
  // still succeeds there.
  struct Case {
    const char* name;
    std::function<void(SaveSteps&)> inject;
    int chunk_that_fails;  // 0 first, 1 last
    std::string text;
  } cases[] = {
      {"disk full while writing the last chunk",
       [](SaveSteps& s) {
         // The fault picks its chunk by size: "more" has 4 bytes and fails, while the 12 bytes of
         // "new content " go to the real write. Changing either text in the loop below can move
         // the fault to another chunk.
         s.write = [](platform::FileHandle& f, const char* d, size_t n) -> platform::SysCode {
           return n == 4 ? ENOSPC : platform::write_all(f, d, n);
         };
       },
       1, "The disk is full"},
      {"disk full on the first chunk",
       [](SaveSteps& s) { s.write = [](platform::FileHandle&, const char*, size_t) { return ENOSPC; }; }, 0,
       "The disk is full"},
      {"a folder that refuses the partial file",
       [](SaveSteps& s) {
         s.open = [](const std::string&, platform::OpenMode, platform::FileHandle&) { return EACCES; };
       },
       0, "Access denied"},
      {"a refused rename",
       [](SaveSteps& s) { s.rename = [](const std::string&, const std::string&) { return EACCES; }; }, 1,
       "Access denied"},
      {"a failing flush", [](SaveSteps& s) { s.flush = [](platform::FileHandle&) { return EIO; }; }, 1,
       "Input/output error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox box;
    // Stands before the injection and inside the loop, because the steps are shared by the whole
    // process and each round must run with its own fault only.
    RestoreSteps restore;
    const std::string old(100000, 'o');
    box.put("doc.txt", old);
    c.inject(save_steps());
    BridgeReply first = box.write_chunk(header({"doc.txt"}, "f", false, false), "new content ");
    // When the first chunk is the one to fail, no second is sent and its reply is judged as the
    // last one.
    BridgeReply last = c.chunk_that_fails == 0 ? first : box.write_chunk(header({"doc.txt"}, "f", true, true), "more");
    EXPECT_EQ(c.chunk_that_fails == 0 ? first.status : 200, c.chunk_that_fails == 0 ? 400 : 200);
    EXPECT_EQ(last.status, 400);
    EXPECT_EQ(last.body, c.text);
    EXPECT_EQ(box.get("doc.txt"), old);
    EXPECT_TRUE(box.partials().empty());
  }
}

// A kept range comes out the same whether the system copies all of it, part or none (the
// host copies the rest through a buffer); a failing copy leaves the old file whole.
TEST(FsWriteFaults, AKeptRangeIsCopiedWhateverTheSystemManages) {
  // The copy steps made below hold a reference to this counter, so it must outlive the cases. It
  // is set back to 0 before each round.
  uint64_t in_system = 0;
  const auto at_most = [&in_system](uint64_t most) { return copy_at_most(in_system, most); };
  std::string old(3 << 20, ' ');
  // The pattern repeats every 23 bytes. No power of two is a multiple of 23, so a copy resumed one
  // buffer too early or too late gives different bytes.
  for (size_t i = 0; i < old.size(); i++) old[i] = char('a' + i % 23);
  const uint64_t head = 2 << 20, tail = 1000;
  const std::string expected = old.substr(0, head) + "NEW" + old.substr(old.size() - tail);
  // The limit applies to each copy, not to the whole save. At 12345 the system does only that much
  // of the 2 MiB head, but all 1000 bytes of the tail, 13345 in total; the buffer does the rest of
  // the head.
  struct Case {
    const char* name;
    CopyStep copy;
    std::string failure;
    uint64_t linux_in_system;  // bytes the system itself copies on Linux
  } cases[] = {
      {"the system copies all", at_most(UINT64_MAX), "", head + tail},
      {"the system copies nothing", at_most(0), "", 0},
      {"the system stops part way", at_most(12345), "", 12345 + tail},
      {"the disk fills while copying", copy_into_full_disk, "The disk is full", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox box;
    RestoreSteps restore;
    box.put("doc.txt", old);
    save_steps().copy = c.copy;
    in_system = 0;
    BridgeReply reply = box.write_chunk(keeping(header({"doc.txt"}, "k", false, false), {0, head}), "NEW");
    // Sent only after a success, so when the disk fills in the first chunk its reply is still the
    // one checked below.
    if (reply.status == 200) reply = box.write_chunk(keeping(header({"doc.txt"}, "k", true, true), {old.size() - tail, tail}), "");
    if (c.failure.empty()) {
      EXPECT_EQ(reply.status, 200) << reply.body;
      EXPECT_EQ(box.get("doc.txt"), expected);
    } else {
      EXPECT_EQ(reply.body, c.failure);
      EXPECT_EQ(box.get("doc.txt"), old);
    }
    EXPECT_TRUE(box.partials().empty());
#if defined(__linux__)
    // The partial file taking the end is opened at its end, which the system's copy accepts.
    EXPECT_EQ(in_system, c.linux_in_system);
#endif
  }
}

TEST(FsWriteFaults, ARealReadOnlyFolderRefusesTheSave) {
  Sandbox box;
  box.put("ro/doc.txt", "old");
  // The folder above is opened to everyone, so the refusal can come only from "ro" and not from
  // failing to reach it.
  fs::permissions(box.root(), fs::perms::all, fs::perm_options::add);
  ASSERT_EQ(::chown(box.at("ro").c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chown(box.at("ro/doc.txt").c_str(), 65534, 65534), 0);
  // Mode 0555 lets anyone list and enter the folder, but nobody except root can create the partial
  // file in it.
  fs::permissions(box.at("ro"), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  // Root ignores these rights, so the save has to run without them. The reply text is handed back
  // and checked afterwards, and an empty answer means the rights could not be dropped.
  auto answer = as_unprivileged([&] {
    return box.write_chunk(header({"ro", "doc.txt"}, "q", false, true), "new").body;
  });
  if (!answer) GTEST_SKIP() << "this machine does not let the test give up root, so no folder can refuse it";
  EXPECT_EQ(*answer, "Access denied");
  EXPECT_EQ(box.get("ro/doc.txt"), "old");
  EXPECT_TRUE(box.partials("ro").empty());
}

TEST(FsAbortWrite, RemovesThePartialFileOnly) {
  Sandbox box;
  box.put("doc.txt", "old");
  ASSERT_EQ(box.write_chunk(header({"doc.txt"}, "ab12", false, false), "half").status, 200);
  // Makes sure there is a partial file to remove; without it the abort below would pass by doing
  // nothing.
  ASSERT_EQ(box.partials().size(), 1u);
  Json args = address({"doc.txt"});
  args["tag"] = "ab12";
  EXPECT_TRUE(box.ok("fs_abort_write", args).is_null());
  EXPECT_TRUE(box.partials().empty());
  EXPECT_EQ(box.get("doc.txt"), "old");
  // Tags that never wrote, and tags that could name other files, do nothing and succeed.
  for (const char* tag : {"never", "", "../doc.txt", "a/b"}) {
    args["tag"] = tag;
    EXPECT_TRUE(box.ok("fs_abort_write", args).is_null()) << tag;
  }
  EXPECT_EQ(box.get("doc.txt"), "old");
  // The tag is still "a/b" from the loop, which alone would succeed quietly. The failure shows
  // that the path is checked even when the tag names nothing.
  args["path"] = {".."};
  EXPECT_EQ(box.fails("fs_abort_write", args), "Invalid name: ..");
}

TEST(FsWriteHeader, MalformedHeadersGetASentence) {
  Sandbox box;
  // The same header the helper builds, encoded by hand, because this test sends its header text
  // raw.
  const std::string good = Sandbox::percent_encode(header({"x.txt"}, "t", false, true).dump());
  struct Case {
    std::string qz;
  } cases[] = {
      {""},                                    // missing
      {"%zz%7B"},                              // bad escape
      {"{\"drive\":\"D\",\"p\xC3\xA9\":1}"},   // raw non-ASCII
      {"%FF%FE"},                              // not UTF-8
      {"not json"},
      {Sandbox::percent_encode(R"({"drive":"D","path":["x"],"tag":"t","append":false,"last":true})")},  // no mtime
      {Sandbox::percent_encode(R"({"drive":"D","path":"x","tag":"t","append":false,"last":true,"mtime":0})")},
  };
  for (const Case& c : cases) {
    // The text goes out exactly as listed, so encoding and JSON faults reach the host. Only a 400
    // with some text is required, not a particular wording.
    BridgeReply reply = box.call_raw("fs_write", "body", c.qz);
    EXPECT_EQ(reply.status, 400) << c.qz;
    EXPECT_FALSE(reply.body.empty()) << c.qz;
  }
  // The same call with a sound header succeeds, so the refusals above come from the header and not
  // from the body or the way of calling.
  EXPECT_EQ(box.call_raw("fs_write", "body", good).status, 200);
  EXPECT_FALSE(box.exists("p\xC3\xA9"));
}

// Every command of the file area with missing or mistyped arguments gets a sentence.
TEST(FsArguments, MissingOrMistypedArgumentsAreRefused) {
  Sandbox box;
  const char* commands[] = {"fs_stat", "fs_read", "fs_abort_write", "fs_list", "fs_space", "fs_mkdir", "fs_remove",
                            "fs_rename", "fs_copy", "fs_du", "fs_hash", "fs_search", "sys_open", "sys_run",
                            "sys_terminal", "sys_open_url"};
  // One object serves all the commands: it holds a value of the wrong type or range for each
  // argument they read. A new command in the list needs its arguments added here too, or it is
  // reported as missing one.
  const Json wrong = {{"drive", 1},  {"path", "a"}, {"limit", -1},  {"tag", 5},   {"trash", "yes"}, {"fd", nullptr},
                      {"fp", {1}},   {"td", {}},    {"tp", false},  {"op", -3},   {"pattern", 7},   {"needle", 9},
                      {"progress", "x"}, {"line", {}}, {"url", 0}};
  for (const char* name : commands) {
    // An empty object must be refused before anything is done, which is what lets the sys_
    // commands stand in this list without opening or running anything.
    BridgeReply missing = box.call(name, Json::object());
    EXPECT_EQ(missing.status, 400) << name;
    EXPECT_NE(missing.body.find("missing its argument"), std::string::npos) << name << ": " << missing.body;
    BridgeReply mistyped = box.call(name, wrong);
    EXPECT_EQ(mistyped.status, 400) << name;
    EXPECT_NE(mistyped.body.find("must be"), std::string::npos) << name << ": " << mistyped.body;
  }
}

}  // namespace
}  // namespace orveli::test

#endif  // !_WIN32
