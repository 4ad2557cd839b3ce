// The file commands through the real command table on Windows: a temporary folder on the
// system's own drive, addressed by drive letter and names as the front end addresses it.
#if defined(_WIN32)
#include <map>

#include "platform/platform.h"
#include "platform/win32/wide.h"
#include "sandbox.h"
#include "win32_support.h"

#include <windows.h>

namespace orveli::test {
namespace {

// The address of `names` below the sandbox folder, found with fs_locate.
Json address_in(Sandbox& box, std::vector<std::string> names) {
  // EXPECT is used because an ASSERT needs a function that returns void; a failed lookup is
  // reported with the whole answer.
  Json located = box.ok("fs_locate", Json{{"paths", {box.root()}}});
  EXPECT_TRUE(located.is_array() && located[0].is_object()) << located.dump();
  Json address = located[0];
  // The names are added without looking at the disk, so the address may lead to items that do not
  // exist yet.
  for (std::string& name : names) address["path"].push_back(std::move(name));
  return address;
}

// Header of one chunk of a write. Chunks with the same tag belong together: `append` false starts
// the text, `append` true continues it, and `last` true puts the finished file in place.
Json write_header(const Json& address, const std::string& tag, bool append, bool last, double mtime = 0) {
  Json header = address;
  header["tag"] = tag;
  header["append"] = append;
  header["last"] = last;
  header["mtime"] = mtime;
  return header;
}

// Replaces the whole attribute set, so passing FILE_ATTRIBUTE_HIDDEN alone clears a read-only
// mark. The ASSERT leaves only this helper; the calling test goes on after a failure.
void set_attributes(Sandbox& box, const std::string& name, DWORD attributes) {
  ASSERT_TRUE(SetFileAttributesW(win32::widen(box.at(name)).c_str(), attributes)) << name;
}

TEST(Win32Commands, InfoNamesTheSystemItsDrivesAndTheProfile) {
  Sandbox box;
  Json info = box.ok("fs_info", Json::object());
  EXPECT_EQ(info["platform"], "windows");
  EXPECT_EQ(info["sep"], "\\");
  // The letter is cut off before comparing, as the first drive need not be C.
  EXPECT_EQ(info["drives"][0]["root"].get<std::string>().substr(1), ":\\");
  bool has_c = false;
  for (const Json& drive : info["drives"]) has_c |= drive["id"] == "C";
  EXPECT_TRUE(has_c);
  ASSERT_TRUE(info["home"].is_object()) << "the profile folder lies on a known drive";
  EXPECT_EQ(info["home"]["drive"], "C");
  // The drive letter comes back as a capital and the "." is dropped from the path.
  EXPECT_EQ(box.ok("fs_abs", Json{{"drive", "c"}, {"path", {"a", ".", "b"}}}), "C:\\a\\b");
  // The ".." is dropped without taking away the "A" before it, a bare "C:" is the drive with an
  // empty path, and "C:foo", which Windows reads relative to a current folder, has no address.
  EXPECT_EQ(box.ok("fs_locate", Json{{"paths", {"c:\\A\\..\\b", "C:", "C:foo"}}}).dump(),
            R"([{"drive":"C","path":["A","b"]},{"drive":"C","path":[]},null])");
}

TEST(Win32Commands, ChunkedWriteReadAndStatOfANonAsciiName) {
  Sandbox box;
  // The folder "neu" is not there yet, so the write has to create it. The emoji lies outside the
  // 16-bit range and becomes a surrogate pair in the system's file names.
  const Json target = address_in(box, {"neu", "Übersicht 😀.txt"});
  // Milliseconds since 1970; the odd 123 at the end would be lost if the time were rounded to
  // whole seconds on the way.
  const double mtime = 1700000000123;
  ASSERT_EQ(box.write_chunk(write_header(target, "t1", false, false, mtime), "first ").status, 200);
  ASSERT_EQ(box.write_chunk(write_header(target, "t1", true, false, mtime), "second ").status, 200);
  BridgeReply last = box.write_chunk(write_header(target, "t1", true, true, mtime), "third");
  ASSERT_EQ(last.status, 200);
  BridgeReply read = box.call("fs_read", Json{{"drive", target["drive"]}, {"path", target["path"]}, {"limit", nullptr}});
  EXPECT_EQ(read.status, 200);
  EXPECT_EQ(read.body, "first second third");
  Json stat = box.ok("fs_stat", target);
  EXPECT_EQ(stat["name"], "Übersicht 😀.txt");
  EXPECT_EQ(stat["mtime"].get<double>(), mtime);
  // 6 + 7 + 5 bytes of the three chunks.
  EXPECT_EQ(stat["size"], 18);
  EXPECT_EQ(Json::parse(last.body), stat) << "the last chunk answers what a stat would";
  EXPECT_TRUE(box.partials("neu").empty());

  // A save that keeps the unchanged start and end of the file it replaces.
  Json keep_start = write_header(target, "t2", false, false);
  // `keep` is an offset and a length in the old file, and the kept bytes go before the chunk's own
  // body. From "first second third", {0, 6} gives "first " and {13, 5} gives "third"; with the new
  // "1st " between them the result is "first 1st third".
  keep_start["keep"] = {0, 6};
  Json keep_end = write_header(target, "t2", true, true);
  keep_end["keep"] = {13, 5};
  ASSERT_EQ(box.write_chunk(keep_start, "1st ").status, 200);
  ASSERT_EQ(box.write_chunk(keep_end, "").status, 200);
  read = box.call("fs_read", Json{{"drive", target["drive"]}, {"path", target["path"]}, {"limit", nullptr}});
  EXPECT_EQ(read.body, "first 1st third");
  EXPECT_TRUE(box.partials("neu").empty());
}

// A kept range is taken only from the file whose id the page sends; a name of 250 units
// still leaves room for its partial file.
TEST(Win32Commands, KeptRangesNeedTheFileIdAndNamesNearTheLimitSave) {
  Sandbox box;
  box.put("id.txt", "0123456789");
  const Json target = address_in(box, {"id.txt"});
  const Json stat = box.ok("fs_stat", target);
  ASSERT_TRUE(stat.contains("id")) << stat.dump();
  Json wrong = write_header(target, "i1", false, true);
  wrong["keep"] = {0, 4};
  // An id that is not the file's refuses the whole write, new bytes included, and the old content
  // stays.
  wrong["ifId"] = "0:0:0";
  EXPECT_EQ(box.write_chunk(wrong, "XY").body, "The file changed while it was being saved");
  EXPECT_EQ(box.get("id.txt"), "0123456789");
  Json right = write_header(target, "i2", false, true);
  right["keep"] = {0, 4};
  right["ifId"] = stat["id"];
  BridgeReply saved = box.write_chunk(right, "XY");
  ASSERT_EQ(saved.status, 200) << saved.body;
  EXPECT_EQ(box.get("id.txt"), "0123XY");
  // The reply carries the id of the file now in place, which the next write needs as its `ifId`.
  EXPECT_EQ(Json::parse(saved.body)["id"], box.ok("fs_stat", target)["id"]);

  // Windows file systems commonly allow 255 units in a name, so a partial file named by adding
  // more than five units to this one could not be created.
  const std::string name(250, 'w');
  box.put(name, "old");
  const Json long_target = address_in(box, {name});
  ASSERT_EQ(box.write_chunk(write_header(long_target, "n1", false, false), "new ").status, 200);
  BridgeReply last = box.write_chunk(write_header(long_target, "n1", true, true), "text");
  EXPECT_EQ(last.status, 200) << last.body;
  EXPECT_EQ(box.get(name), "new text");
  EXPECT_TRUE(box.partials().empty());
}

TEST(Win32Commands, ReplacingAHiddenFileKeepsItHiddenAndAReadOnlyOneIsRefused) {
  Sandbox box;
  box.put("hidden.txt", "old");
  set_attributes(box, "hidden.txt", FILE_ATTRIBUTE_HIDDEN);
  // The new content is written to a partial file first, so the hidden mark stays only if it is
  // carried over from the file being replaced.
  ASSERT_EQ(box.write_chunk(write_header(address_in(box, {"hidden.txt"}), "h", false, true), "new").status, 200);
  EXPECT_EQ(box.get("hidden.txt"), "new");
  EXPECT_EQ(box.ok("fs_stat", address_in(box, {"hidden.txt"}))["hidden"], true);

  box.put("locked.txt", "keep me");
  set_attributes(box, "locked.txt", FILE_ATTRIBUTE_READONLY);
  // The refusal must also clean up: the old content stays and no partial file is left in the
  // folder.
  EXPECT_EQ(box.write_chunk(write_header(address_in(box, {"locked.txt"}), "r", false, true), "lost").body,
            "Access denied");
  EXPECT_EQ(box.get("locked.txt"), "keep me");
  EXPECT_TRUE(box.partials().empty());
}

TEST(Win32Commands, ListingShowsHiddenAndSystemItemsAsHidden) {
  Sandbox box;
  box.put("plain.txt", "12345");
  box.put("secret.txt", "s");
  box.put("system.txt", "s");
  box.put("folder/inner.txt", "x");
  set_attributes(box, "secret.txt", FILE_ATTRIBUTE_HIDDEN);
  // Only the system mark is set here, without the hidden one; the listing still has to report the
  // item as hidden.
  set_attributes(box, "system.txt", FILE_ATTRIBUTE_SYSTEM);
  Json list = box.ok("fs_list", address_in(box, {}));
  ASSERT_TRUE(list.is_array());
  // Keyed by name so that the checks do not depend on the order of the listing.
  std::map<std::string, Json> by_name;
  for (const Json& entry : list) by_name[entry["name"]] = entry;
  // Three files and the folder; "inner.txt" must not count, as only direct children are listed.
  ASSERT_EQ(by_name.size(), 4u) << list.dump();
  EXPECT_EQ(by_name["plain.txt"]["size"], 5);
  EXPECT_EQ(by_name["plain.txt"]["hidden"], false);
  EXPECT_EQ(by_name["secret.txt"]["hidden"], true);
  EXPECT_EQ(by_name["system.txt"]["hidden"], true);
  EXPECT_EQ(by_name["folder"]["isDir"], true);
  // The system can open this path, but listing it answers the same sentence as for a folder that
  // is absent.
  EXPECT_EQ(box.fails("fs_list", address_in(box, {"plain.txt"})), "Not found") << "a file is no folder";
  EXPECT_EQ(box.fails("fs_list", address_in(box, {"absent"})), "Not found");
}

TEST(Win32Commands, RemoveToTheRecycleBinOrForGoodAndRename) {
  Sandbox box;
  box.put("bin.txt", "x");
  EXPECT_TRUE(box.ok("fs_remove", [&] {
    Json args = address_in(box, {"bin.txt"});
    args["trash"] = true;
    return args;
  }()).is_null());
  EXPECT_FALSE(box.exists("bin.txt"));

  box.put("tree/deep/ro.txt", "x");
  // Windows refuses to delete a read-only file, so removing the tree for good has to clear the
  // mark two levels down first.
  set_attributes(box, "tree/deep/ro.txt", FILE_ATTRIBUTE_READONLY);
  Json args = address_in(box, {"tree"});
  args["trash"] = false;
  EXPECT_TRUE(box.ok("fs_remove", args).is_null()) << "read-only marks are cleared on the way";
  EXPECT_FALSE(box.exists("tree"));

  box.put("from.txt", "moved");
  box.put("to.txt", "replaced");
  // The target is addressed as "TO.TXT" while the file on disk is "to.txt": both name one file,
  // and the rename replaces it instead of failing.
  Json from = address_in(box, {"from.txt"}), to = address_in(box, {"TO.TXT"});
  Json rename{{"fd", from["drive"]}, {"fp", from["path"]}, {"td", to["drive"]}, {"tp", to["path"]}};
  EXPECT_EQ(box.ok("fs_rename", rename), true);
  EXPECT_FALSE(box.exists("from.txt"));
  EXPECT_EQ(box.get("to.txt"), "moved");
}

TEST(Win32Commands, CopyAndHashGiveTheSameBytesAndDigestsAsOnLinux) {
  Sandbox box;
  box.put("abc.txt", "abc");
  // The folder "copies" does not exist before the copy and has to be made by it.
  Json from = address_in(box, {"abc.txt"}), to = address_in(box, {"copies", "abc.txt"});
  Json copy{{"fd", from["drive"]}, {"fp", from["path"]}, {"td", to["drive"]}, {"tp", to["path"]}, {"op", 31},
            {"progress", 1}};
  EXPECT_TRUE(box.ok("fs_copy", copy).is_null());
  EXPECT_EQ(box.get("copies/abc.txt"), "abc");
  box.ok("fs_op_done", Json{{"op", 31}});
  Json args = to;
  args["op"] = 32;
  // Comparing the dumped text fixes the order of the members as well as the digests, here those of
  // the three bytes "abc".
  EXPECT_EQ(box.ok("fs_hash", args).dump(),
            R"({"sha256":"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad",)"
            R"("sha1":"a9993e364706816aba3e25717850c26c9cd0d89d"})");
}

TEST(Win32Commands, AFileHeldWithoutSharingReadsAsTheSystemsSentence) {
  Sandbox box;
  box.put("held.txt", "x");
  // A share mode of 0 makes further opens of the file fail until this handle is closed.
  HANDLE other = CreateFileW(win32::widen(box.at("held.txt")).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                             nullptr);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  Json args = address_in(box, {"held.txt"});
  args["limit"] = nullptr;
  std::string text = box.fails("fs_read", args);
  // Closed before the checks, and before the sandbox goes, because a file held like this cannot be
  // deleted.
  CloseHandle(other);
  EXPECT_EQ(text, platform::system_message(ERROR_SHARING_VIOLATION));
  // That sentence belongs to ERROR_BUSY; a sharing violation has none of its own and shows the
  // system's text.
  EXPECT_NE(text, "The file is in use by another program");
}

}  // namespace
}  // namespace orveli::test
#endif
