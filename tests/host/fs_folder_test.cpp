// fs_list, fs_space, fs_mkdir, fs_remove and fs_rename on real folders.
#if !defined(_WIN32)  // drives from ORVELI_DRIVES, POSIX rights and links; Windows: win32_*_test.cpp
#include <sys/stat.h>

#include <algorithm>

#include "sandbox.h"

namespace orveli::test {
namespace {

// Looks an entry up by name, so the tests do not depend on the order of the listing. A missing
// name gives null, which then fails the comparison in the caller.
Json find_entry(const Json& list, const std::string& name) {
  for (const Json& entry : list)
    if (entry["name"] == name) return entry;
  return nullptr;
}

TEST(FsList, ReportsItemsAndFollowsLinks) {
  Sandbox box;
  box.put("a.txt", "12345");
  box.put(".dot", "");
  box.put("sub/inner.txt", "x");
  fs::create_symlink("a.txt", box.at("to-file"));
  fs::create_symlink("sub", box.at("to-folder"));
  fs::create_symlink("nowhere", box.at("broken"));

  Json list = box.ok("fs_list", address({}));
  // Four items and links would not be enough: a.txt, .dot, sub and the three links make 6.
  // sub/inner.txt is not among them, as a listing does not go into subfolders.
  ASSERT_EQ(list.size(), 6u);
  // The time is copied from the entry under test, since it cannot be known beforehand. Comparing
  // the whole object also proves that a plain file has no `link` member.
  EXPECT_EQ(find_entry(list, "a.txt"),
            (Json{{"name", "a.txt"}, {"isDir", false}, {"size", 5}, {"mtime", find_entry(list, "a.txt")["mtime"]},
                  {"hidden", false}}));
  EXPECT_EQ(find_entry(list, ".dot")["hidden"], true);
  EXPECT_EQ(find_entry(list, "sub")["isDir"], true);
  EXPECT_FALSE(find_entry(list, "sub").contains("link"));

  Json to_file = find_entry(list, "to-file");
  EXPECT_EQ(to_file["link"], true);
  EXPECT_EQ(to_file["size"], 5) << "a link describes its target";
  EXPECT_EQ(find_entry(list, "to-folder")["isDir"], true);
  Json broken = find_entry(list, "broken");
  EXPECT_EQ(broken["link"], true);
  EXPECT_EQ(broken["isDir"], false);
  // There is no target to measure, so the size is that of the link itself, the 7 characters of
  // "nowhere".
  EXPECT_EQ(broken["size"], 7) << "a broken link reports its own size";
}

TEST(FsList, FailsOnlyWhenTheFolderCannotBeOpened) {
  Sandbox box;
  box.put("file.txt", "");
  EXPECT_EQ(box.fails("fs_list", address({"missing"})), "Not found");
  EXPECT_EQ(box.fails("fs_list", address({"file.txt"})), "Not found");
  // "a" does not exist either, yet the answer is about "..": names are checked before the disk is
  // asked.
  EXPECT_EQ(box.fails("fs_list", address({"a", ".."})), "Invalid name: ..");
  EXPECT_EQ(box.fails("fs_list", Json{{"drive", "Q"}, {"path", Json::array()}}),
            "The system cannot find the drive specified (Q:).");
}

TEST(FsList, SkipsItemsThatCannotBeRead) {
  Sandbox box;
  box.put("shut/a.txt", "a");
  box.put("shut/b.txt", "b");
  fs::permissions(box.root(), fs::perms::all, fs::perm_options::add);
  // Readable but not searchable: the names can be listed, the items not read.
  fs::permissions(box.at("shut"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // Root could read the items in spite of the missing search right, so the listing runs without
  // root. Status and body are joined because the callback hands back a single value.
  auto answer = as_unprivileged([&] {
    BridgeReply reply = box.call("fs_list", address({"shut"}));
    return std::to_string(reply.status) + " " + reply.body;
  });
  if (!answer) GTEST_SKIP() << "this machine does not let the test give up root, so no item can be unreadable";
  // Both files are left out and the listing still succeeds; an unreadable item must not cost the
  // user the rest of the folder.
  EXPECT_EQ(*answer, "200 []");
}

TEST(FsSpace, ReportsTheVolume) {
  Sandbox box;
  Json space = box.ok("fs_space", address({}));
  ASSERT_TRUE(space.is_object());
  // The answer keeps its members in the order they were written. Sorted by name, "free" would come
  // first.
  EXPECT_EQ(space.begin().key(), "total");
  EXPECT_GT(space["total"].get<uint64_t>(), 0u);
  EXPECT_LE(space["free"].get<uint64_t>(), space["total"].get<uint64_t>());
  EXPECT_EQ(box.fails("fs_space", address({"missing"})), "Not found");
}

TEST(FsMkdir, CreatesEveryMissingFolder) {
  Sandbox box;
  EXPECT_TRUE(box.ok("fs_mkdir", address({"a", "b", "c"})).is_null());
  EXPECT_TRUE(fs::is_directory(box.at("a/b/c")));
  // Asking again for a folder that exists changes nothing and succeeds, so callers need not check
  // first.
  EXPECT_TRUE(box.ok("fs_mkdir", address({"a", "b"})).is_null()) << "an existing folder is success";
  box.put("file", "");
  // The two failures differ by position: a file at the last name is "Already exists", while a file
  // in the middle of the path is "Not found".
  EXPECT_EQ(box.fails("fs_mkdir", address({"file"})), "Already exists");
  EXPECT_EQ(box.fails("fs_mkdir", address({"file", "below"})), "Not found");
}

TEST(FsRemove, RefusesDriveRootsWhateverTrashSays) {
  Sandbox box;
  box.put("keep.txt", "");
  for (bool trash : {true, false}) {
    // A "." stands for the folder it is in, so these paths also mean the root. A check for an
    // empty path alone would let them through and delete the drive's content.
    for (Json path : {Json::array(), Json{"."}, Json{".", "."}}) {
      Json args{{"drive", "D"}, {"path", path}, {"trash", trash}};
      EXPECT_EQ(box.fails("fs_remove", args), "Refusing to delete a drive root") << path;
    }
  }
  EXPECT_TRUE(box.exists("keep.txt"));
}

TEST(FsRemove, DeletesReadOnlyFilesTreesAndLinksForGood) {
  Sandbox box;
  box.put("ro.txt", "x");
  fs::permissions(box.at("ro.txt"), fs::perms::owner_read);
  box.put("tree/deep/a.txt", "a");
  fs::permissions(box.at("tree/deep/a.txt"), fs::perms::owner_read);
  box.put("target.txt", "stays");
  fs::create_symlink("target.txt", box.at("link"));
  fs::create_symlink("..", box.at("tree/up"));  // never entered

  // The tree holds a link to "..", its own parent. Following it would delete the rest of the
  // sandbox, target.txt included.
  for (const char* name : {"ro.txt", "tree", "link"}) {
    Json args = address({name});
    args["trash"] = false;
    EXPECT_TRUE(box.ok("fs_remove", args).is_null()) << name;
    EXPECT_FALSE(box.exists(name)) << name;
  }
  // Still there after both links went, so a link is removed as an item and its target is left
  // alone.
  EXPECT_EQ(box.get("target.txt"), "stays");
  Json args = address({"gone"});
  args["trash"] = false;
  EXPECT_EQ(box.fails("fs_remove", args), "Not found");
}

// Without root, a folder whose subfolder is read-only refuses the delete until its marks
// are cleared; the command clears them and deletes the whole tree.
TEST(FsRemove, OpensUpARefusingTreeAsAnOrdinaryUser) {
  Sandbox box;
  box.put("tree/locked/a.txt", "a");
  fs::permissions(box.root(), fs::perms::all, fs::perm_options::add);
  // Ownership is handed over while the test still has root, so that the later call acts as the
  // plain owner of the tree.
  for (const char* item : {"tree", "tree/locked", "tree/locked/a.txt"})
    ASSERT_EQ(::chown(box.at(item).c_str(), 65534, 65534), 0);
  // Mode 0500 lets the owner enter and list the folder but not remove a.txt from it, because
  // deleting a file needs the write right on its folder.
  fs::permissions(box.at("tree/locked"), fs::perms::owner_read | fs::perms::owner_exec);
  auto answer = as_unprivileged([&] {
    Json args = address({"tree"});
    args["trash"] = false;
    return box.call("fs_remove", args).body;
  });
  if (!answer) GTEST_SKIP() << "this machine does not let the test give up root";
  // "null" is the body of a successful delete; a refusal would have put its sentence here.
  EXPECT_EQ(*answer, "null");
  EXPECT_FALSE(box.exists("tree"));
}

TEST(FsRemove, MovesToTheTrashOrSaysWhyNot) {
  Sandbox box;
  // The trash of this test's own data folder (GIO reads it once per process).
  ::setenv("XDG_DATA_HOME", box.at("xdg").c_str(), 1);
  box.put("bin-me.txt", "x");
  Json args = address({"bin-me.txt"});
  args["trash"] = true;
  BridgeReply reply = box.call("fs_remove", args);
  // A machine may have no usable trash, so both outcomes are accepted. What must hold is that the
  // file is gone after a success and untouched after a failure.
  if (reply.status == 200) {
    EXPECT_FALSE(box.exists("bin-me.txt"));
  } else {
    // With position 0, rfind matches only at the very start, so this tests for a prefix.
    EXPECT_EQ(reply.body.rfind("Cannot move to the recycle bin: ", 0), 0u) << reply.body;
    EXPECT_TRUE(box.exists("bin-me.txt"));
  }
  args["path"] = {"never-there.txt"};
  std::string text = box.fails("fs_remove", args);
  EXPECT_EQ(text.rfind("Cannot move to the recycle bin: ", 0), 0u) << text;
  const std::string tail = ". Use Shift+Delete to delete permanently.";
  ASSERT_GT(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
  // The reason in the middle comes from the system and may end in a full stop of its own, which
  // must be dropped before the tail adds one.
  EXPECT_NE(text[text.size() - tail.size() - 1], '.') << "one full stop only: " << text;
}

TEST(FsRename, MovesWithinADriveCreatingFolders) {
  Sandbox box;
  box.put("a.txt", "A");
  box.put("b.txt", "B");
  // The source drive is "D" and the target drive "d", so each move here also shows that the case
  // of a drive letter does not matter.
  auto rename = [](std::vector<std::string> from, std::vector<std::string> to) {
    return Json{{"fd", "D"}, {"fp", from}, {"td", "d"}, {"tp", to}};
  };
  // True means the item was moved. False is kept for a move across volumes, so neither is an
  // error.
  EXPECT_EQ(box.ok("fs_rename", rename({"a.txt"}, {"new", "dir", "a.txt"})), true);
  EXPECT_EQ(box.get("new/dir/a.txt"), "A");
  EXPECT_EQ(box.ok("fs_rename", rename({"b.txt"}, {"new", "dir", "a.txt"})), true) << "replaces the destination";
  EXPECT_EQ(box.get("new/dir/a.txt"), "B");
  // An empty path is a drive root, which can be neither moved nor replaced.
  EXPECT_EQ(box.fails("fs_rename", rename({}, {"x"})), "Invalid path");
  EXPECT_EQ(box.fails("fs_rename", rename({"x"}, {})), "Invalid path");
  EXPECT_EQ(box.fails("fs_rename", rename({"missing"}, {"x"})), "Not found");
}

TEST(FsRename, AnswersFalseAcrossVolumes) {
  std::string other = "/dev/shm/orveli-fs-rename";
  struct stat here {}, there {};
  std::error_code ignored;
  // The error is ignored because the stat below decides: where this folder cannot be made, the
  // test is skipped.
  fs::create_directories(other, ignored);
  Sandbox box("E=" + other);
  // Equal device numbers mean both folders lie on one file system, where the rename would simply
  // succeed and prove nothing.
  if (::stat(other.c_str(), &there) != 0 || ::stat(box.root().c_str(), &here) != 0 || here.st_dev == there.st_dev)
    GTEST_SKIP() << "no second volume to rename onto";
  box.put("a.txt", "A");
  Json args{{"fd", "D"}, {"fp", {"a.txt"}}, {"td", "E"}, {"tp", {"a.txt"}}};
  // Crossing volumes answers false and does nothing more: no copy is made on the other side and
  // the source stays.
  EXPECT_EQ(box.ok("fs_rename", args), false);
  EXPECT_EQ(box.get("a.txt"), "A");
  EXPECT_FALSE(fs::exists(other + "/a.txt"));
  fs::remove_all(other, ignored);
}

}  // namespace
}  // namespace orveli::test

#endif  // !_WIN32
