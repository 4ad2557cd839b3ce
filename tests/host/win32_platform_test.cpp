// The Win32 platform layer against the real system (Windows, or Wine here): drives,
// system messages, files and folders, links, digests, the recycle bin and case folding.
#if defined(_WIN32)
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "fsops/io_error.h"
#include "path/path_rules.h"
#include "platform/platform.h"
#include "platform/win32/wide.h"
#include "win32_support.h"

#include <shellapi.h>

namespace orveli::test {
namespace {

namespace fs = std::filesystem;
using platform::ItemInfo;
using platform::SysCode;

// A fresh folder under the user's temporary folder, removed with everything in it.
class TempFolder {
 public:
  TempFolder() {
    static int count = 0;
    // The process id keeps test programs running side by side apart, and the counter does so for
    // the folders within one run.
    fs::path folder = fs::temp_directory_path() /
                      ("orveli-win-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++count));
    fs::create_directories(folder);
    // Kept as UTF-8, the form in which the tests pass paths to the platform functions; calls made
    // straight to Windows widen it again.
    path_ = win32::narrow(folder.wstring());
  }
  ~TempFolder() {
    // The marks must go first: `remove_tree` is stopped by a read-only item, and several tests
    // leave one behind.
    platform::clear_read_only_tree(path_);
    platform::remove_tree(path_);
  }
  // Joins with a backslash and checks nothing, so `name` may hold further backslashes or lead to
  // something absent.
  std::string at(const std::string& name) const { return path_ + "\\" + name; }
  const std::string& path() const { return path_; }
  void put(const std::string& name, const std::string& content) const {
    // The unnamed stream closes at the end of the statement, so the bytes are written and no
    // handle is left open to disturb the next step. Binary mode keeps line ends as given. The
    // parent folder must already exist.
    std::ofstream(fs::path(win32::widen(at(name))), std::ios::binary) << content;
  }
  // Returns what one read gives, at most 65536 bytes, which is plenty for the short texts here. A
  // file that cannot be opened gives "<unreadable>", so it is not mistaken for an empty one.
  std::string get(const std::string& name) const {
    platform::FileHandle file;
    if (platform::open_file(at(name), platform::OpenMode::Read, file)) return "<unreadable>";
    std::string content(1 << 16, '\0');
    size_t got = 0;
    platform::read_some(file, content.data(), content.size(), got);
    content.resize(got);
    return content;
  }

 private:
  std::string path_;
};

// Asks Windows directly, so that checks of what a platform call did do not rest on the platform
// layer itself. Folders count as well, and a link counts even when its target is gone.
bool exists(const std::string& path) {
  return GetFileAttributesW(win32::widen(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

TEST(Win32Drives, ListsDriveCAndUnderWineTheUnixRootAsZ) {
  std::vector<Drive> drives = platform::list_drives();
  ASSERT_FALSE(drives.empty());
  // Strictly ascending, which also rules out a letter listed twice.
  for (size_t i = 1; i < drives.size(); ++i) EXPECT_LT(drives[i - 1].id, drives[i].id) << "letter order";
  // The pointer leads into `drives`, so it holds only while that vector is left unchanged.
  auto find = [&](const std::string& letter) -> const Drive* {
    for (const Drive& drive : drives)
      if (drive.id == letter) return &drive;
    return nullptr;
  };
  const Drive* c = find("C");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->root, "C:\\");
  EXPECT_EQ(c->kind, "fixed");
  for (const Drive& drive : drives) {
    EXPECT_EQ(drive.root, drive.id + ":\\");
    EXPECT_TRUE(drive.kind == "fixed" || drive.kind == "removable" || drive.kind == "network" ||
                drive.kind == "cdrom" || drive.kind == "ram")
        << drive.kind;
  }
  if (under_wine()) {
    const Drive* z = find("Z");
    ASSERT_NE(z, nullptr) << "Wine serves the Unix root as Z:";
    EXPECT_EQ(z->root, "Z:\\");
  }
  EXPECT_EQ(platform::probe_drive_root("C"), std::optional<std::string>("C:\\"));
  // Only the first letter without a drive is probed, then the loop ends: with drives C and D that
  // is A. When all 26 letters are in use, nothing is probed.
  for (char letter = 'A'; letter <= 'Z'; ++letter)
    if (!find(std::string(1, letter))) {
      EXPECT_EQ(platform::probe_drive_root(std::string(1, letter)), std::nullopt) << letter;
      break;
    }
}

TEST(Win32System, KnowsTheProfileTheProgramAndTheRules) {
  auto home = platform::home_folder();
  ASSERT_TRUE(home.has_value());
  // Skips the letter itself, as the profile may lie on another drive than C.
  EXPECT_EQ(home->substr(1, 2), ":\\") << *home;
  EXPECT_TRUE(exists(*home));
  auto exe = platform::executable_path();
  ASSERT_TRUE(exe.path.has_value()) << exe.error;
  // Tied to the name of the built test program; renaming that build target means changing this
  // text too.
  EXPECT_NE(exe.path->find("orveli_host_tests.exe"), std::string::npos) << *exe.path;
  EXPECT_EQ(platform::path_rules().sep, '\\');
  EXPECT_TRUE(platform::path_rules().case_insensitive);
  EXPECT_EQ(platform::process_id(), GetCurrentProcessId());
}

TEST(Win32System, UserNameComesFromUsernameThenUser) {
  wchar_t saved[256] = {};
  // The return value is the length of the value, 0 when the variable is not set; the last line
  // uses it to choose between putting the value back and deleting the variable.
  DWORD had = GetEnvironmentVariableW(L"USERNAME", saved, 256);
  SetEnvironmentVariableW(L"USERNAME", L"Zoë");
  EXPECT_EQ(platform::user_name(), "Zoë");
  // A null value deletes the variable instead of making it empty, which is what sends the lookup
  // on to USER.
  SetEnvironmentVariableW(L"USERNAME", nullptr);
  SetEnvironmentVariableW(L"USER", L"fallback");
  EXPECT_EQ(platform::user_name(), "fallback");
  SetEnvironmentVariableW(L"USER", nullptr);
  SetEnvironmentVariableW(L"USERNAME", had ? saved : nullptr);
}

TEST(Win32Errors, RealCodesGiveTheirSentencesAndOthersTheSystemsOwnText) {
  // Two system codes may share one sentence: a missing file and a missing folder on the way both
  // read "Not found".
  const std::vector<std::pair<int, std::string>> table = {
      {ERROR_FILE_NOT_FOUND, "Not found"},   {ERROR_PATH_NOT_FOUND, "Not found"},
      {ERROR_ACCESS_DENIED, "Access denied"}, {ERROR_ALREADY_EXISTS, "Already exists"},
      {ERROR_DIR_NOT_EMPTY, "The folder is not empty"}, {ERROR_DISK_FULL, "The disk is full"},
      {ERROR_WRITE_PROTECT, "The drive is read-only"}, {ERROR_BUSY, "The file is in use by another program"},
  };
  for (const auto& [code, sentence] : table) EXPECT_EQ(describe_io_error(io_error_from_system(code)), sentence) << code;

  // The wording depends on the language of the system, so the tests compare with `system_message`
  // and not with a fixed text.
  std::string sharing = platform::system_message(ERROR_SHARING_VIOLATION);
  EXPECT_FALSE(sharing.empty());
  EXPECT_NE(sharing, "The file is in use by another program");
  // System messages usually end in a line break. The cast is needed because `isspace` is undefined
  // for negative values, which the bytes of a non-ASCII message can be.
  EXPECT_FALSE(std::isspace(static_cast<unsigned char>(sharing.back()))) << "trailing white space removed";
  EXPECT_EQ(describe_io_error(io_error_from_system(ERROR_SHARING_VIOLATION)), sharing);
}

TEST(Win32Errors, ASharingViolationReadsAsTheSystemsSentence) {
  TempFolder box;
  box.put("locked.txt", "x");
  // Another program holding the file without sharing anything.
  HANDLE other = CreateFileW(win32::widen(box.at("locked.txt")).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                             nullptr);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  platform::FileHandle file;
  SysCode code = platform::open_file(box.at("locked.txt"), platform::OpenMode::Read, file);
  // Released before the checks, so that the folder can be removed however they turn out.
  CloseHandle(other);
  // `open_file` hands on the system's own code, which the sentence is then looked up from.
  EXPECT_EQ(code, ERROR_SHARING_VIOLATION);
  EXPECT_EQ(describe_io_error(io_error_from_system(code)), platform::system_message(ERROR_SHARING_VIOLATION));
}

TEST(Win32Files, WriteReadAppendAndInformationOfNonAsciiNames) {
  TempFolder box;
  const std::string name = "Grüße 😀.txt";
  platform::FileHandle file;
  ASSERT_EQ(platform::open_file(box.at(name), platform::OpenMode::WriteNew, file), 0);
  ASSERT_EQ(platform::write_all(file, "hello ", 6), 0);
  EXPECT_EQ(platform::flush_file(file), 0);
  // The same handle object is opened again next, so the close is checked here rather than left to
  // happen unseen.
  ASSERT_EQ(file.close(), 0);
  ASSERT_EQ(platform::open_file(box.at(name), platform::OpenMode::WriteAppend, file), 0);
  ASSERT_EQ(platform::write_all(file, "world", 5), 0);
  ItemInfo info;
  ASSERT_EQ(platform::handle_info(file, info), 0);
  // 6 + 5 bytes, asked through the handle that is still open: the size already counts what was
  // just appended.
  EXPECT_EQ(info.size, 11u);
  file.close();
  EXPECT_EQ(box.get(name), "hello world");

  ASSERT_EQ(platform::open_file(box.at(name), platform::OpenMode::WriteNew, file), 0);
  file.close();
  EXPECT_EQ(box.get(name), "") << "WriteNew empties an existing file";

  std::vector<platform::ListedItem> items;
  ASSERT_EQ(platform::list_folder(box.path(), false, items), 0);
  // Also shows that the "." and ".." entries Windows lists in a folder are not handed on.
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].name, name);

  // Only a missing last name is sure to give this code. With a missing folder on the way, or a
  // file in its place, the system answers with another one, so the next two checks ask
  // `is_absent`.
  EXPECT_EQ(platform::stat_item(box.at("absent"), true, info), ERROR_FILE_NOT_FOUND);
  EXPECT_TRUE(platform::is_absent(platform::stat_item(box.at("absent\\below"), true, info)));
  EXPECT_TRUE(platform::is_absent(platform::stat_item(box.at(name + "\\below"), true, info)))
      << "a file used as a folder";
  // Windows refuses a plain open of a folder with this code, not with one that says it is a
  // folder.
  EXPECT_EQ(platform::open_file(box.path(), platform::OpenMode::Read, file), ERROR_ACCESS_DENIED)
      << "a folder is no file to read";
}

TEST(Win32Files, AttributesAndTimes) {
  TempFolder box;
  box.put("plain.txt", "12345");
  box.put("secret.txt", "s");
  CreateDirectoryW(win32::widen(box.at("folder")).c_str(), nullptr);
  SetFileAttributesW(win32::widen(box.at("secret.txt")).c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY);

  ItemInfo info;
  ASSERT_EQ(platform::stat_item(box.at("plain.txt"), true, info), 0);
  EXPECT_EQ(info.size, 5u);
  EXPECT_FALSE(info.hidden || info.read_only || info.is_dir || info.is_link);
  // The second argument chooses whether a link is followed; for an item that is no link both
  // values give the same answer.
  ASSERT_EQ(platform::stat_item(box.at("secret.txt"), false, info), 0);
  EXPECT_TRUE(info.hidden);
  EXPECT_TRUE(info.read_only);
  ASSERT_EQ(platform::stat_item(box.at("folder"), true, info), 0);
  EXPECT_TRUE(info.is_dir);
  EXPECT_EQ(info.size, 0u);

  // Windows keeps file times in steps of 100 ns, so whole milliseconds come back exactly, while a
  // value ending in single nanoseconds would not.
  const int64_t mtime = 1'600'000'000'123'000'000;  // 2020-09-13, whole milliseconds
  const int64_t atime = 1'500'000'000'000'000'000;
  ASSERT_EQ(platform::set_times(box.at("plain.txt"), &atime, mtime), 0);
  ASSERT_EQ(platform::stat_item(box.at("plain.txt"), true, info), 0);
  EXPECT_EQ(info.mtime_ns, mtime);
  EXPECT_EQ(info.atime_ns, atime);
  // One day before 1970. Windows counts file times from 1601, so a negative value is an ordinary
  // time and must not be clamped to zero.
  const int64_t before_1970 = -86'400'000'000'000;
  // A null access time means "leave it": the value set before has to survive this second call.
  ASSERT_EQ(platform::set_times(box.at("plain.txt"), nullptr, before_1970), 0);
  ASSERT_EQ(platform::stat_item(box.at("plain.txt"), true, info), 0);
  EXPECT_EQ(info.mtime_ns, before_1970);
  EXPECT_EQ(info.atime_ns, atime) << "no access time given: kept";

  EXPECT_EQ(platform::clear_read_only(box.at("secret.txt")), 0);
  ASSERT_EQ(platform::stat_item(box.at("secret.txt"), true, info), 0);
  EXPECT_FALSE(info.read_only);
  EXPECT_TRUE(info.hidden) << "only the read-only mark goes";
}

TEST(Win32Files, FoldersCreateRenameCopyAndRemove) {
  TempFolder box;
  EXPECT_EQ(platform::create_folder(box.at("made")), 0);
  SysCode again = platform::create_folder(box.at("made"));
  // Compared as a kind rather than a number, since what callers act on is that the folder is
  // already there.
  EXPECT_EQ(io_error_from_system(again).kind, IoKind::AlreadyExists);
  EXPECT_TRUE(platform::is_absent(platform::create_folder(box.at("no\\such\\parent"))));

  box.put("a.txt", "new");
  box.put("b.txt", "old");
  // The target exists, so a plain move would be refused; afterwards the source name is gone and
  // the target holds the new bytes.
  ASSERT_EQ(platform::rename_replace(box.at("a.txt"), box.at("b.txt")), 0);
  EXPECT_FALSE(exists(box.at("a.txt")));
  EXPECT_EQ(box.get("b.txt"), "new");

  // Marked hidden before the copy, so that the mark found on "c.txt" can only have come from its
  // source.
  SetFileAttributesW(win32::widen(box.at("b.txt")).c_str(), FILE_ATTRIBUTE_HIDDEN);
  ASSERT_EQ(platform::copy_file_whole(box.at("b.txt"), box.at("made\\c.txt")), 0);
  EXPECT_EQ(box.get("made\\c.txt"), "new");
  ItemInfo info;
  ASSERT_EQ(platform::stat_item(box.at("made\\c.txt"), true, info), 0);
  EXPECT_TRUE(info.hidden) << "the system copy keeps attributes";
  // The two spellings differ only in case and lead to one file. The next check is the other half:
  // equal content does not make two files the same item.
  EXPECT_TRUE(platform::same_item(box.at("made\\c.txt"), box.at("MADE\\C.TXT")));
  EXPECT_FALSE(platform::same_item(box.at("made\\c.txt"), box.at("b.txt")));

  // A read-only item deep inside stops a delete until the marks are cleared.
  CreateDirectoryW(win32::widen(box.at("made\\deep")).c_str(), nullptr);
  box.put("made\\deep\\locked.txt", "x");
  SetFileAttributesW(win32::widen(box.at("made\\deep\\locked.txt")).c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_TRUE(platform::is_access_denied(platform::remove_tree(box.at("made"))));
  // Has to go down the tree, as the marked file lies two levels below the path given.
  EXPECT_EQ(platform::clear_read_only_tree(box.at("made")), 0);
  EXPECT_EQ(platform::remove_tree(box.at("made")), 0);
  EXPECT_FALSE(exists(box.at("made")));

  EXPECT_EQ(platform::remove_file(box.at("b.txt")), 0);
  EXPECT_TRUE(platform::is_absent(platform::remove_file(box.at("b.txt"))));
  // Only the code is classified here; no rename between two drives is tried.
  EXPECT_TRUE(platform::is_cross_volume(ERROR_NOT_SAME_DEVICE));
}

TEST(Win32Files, CopyAccessCarriesAttributesAndCanKeepTheCopyWritable) {
  TempFolder box;
  box.put("model.txt", "m");
  SetFileAttributesW(win32::widen(box.at("model.txt")).c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY);
  // The first pass asks for a copy that can still be written, the second for an exact one. The
  // hidden mark is expected on both, the read-only mark only on "exact.txt".
  for (bool keep_writable : {true, false}) {
    std::string copy = keep_writable ? "writable.txt" : "exact.txt";
    platform::FileHandle file;
    ASSERT_EQ(platform::open_file(box.at(copy), platform::OpenMode::WriteNew, file), 0);
    // The attributes go onto the file behind the open handle, so the copy must be opened before
    // this call and closed after it.
    EXPECT_EQ(platform::copy_access(box.at("model.txt"), file, keep_writable), 0);
    if (keep_writable) EXPECT_EQ(platform::write_all(file, "still writable", 14), 0);
    file.close();
    ItemInfo info;
    ASSERT_EQ(platform::stat_item(box.at(copy), true, info), 0);
    EXPECT_TRUE(info.hidden) << copy;
    EXPECT_EQ(info.read_only, !keep_writable) << copy;
  }
}

TEST(Win32Files, ReplacesAFileThatAnotherHandleHoldsOpen) {
  ORVELI_SKIP_UNDER_WINE("renaming over a file that another handle holds open is refused");
  TempFolder box;
  box.put("target.txt", "old");
  box.put("partial.txt", "new");
  platform::FileHandle reader;
  // Windows lets a file that is open be replaced only if its holder shared it for deletion, so
  // this also checks how `open_file` shares what it reads.
  ASSERT_EQ(platform::open_file(box.at("target.txt"), platform::OpenMode::Read, reader), 0);
  EXPECT_EQ(platform::rename_replace(box.at("partial.txt"), box.at("target.txt")), 0);
  reader.close();
  EXPECT_EQ(box.get("target.txt"), "new");
}

TEST(Win32Files, SymbolicLinksAreItemsOfTheirOwn) {
  ORVELI_SKIP_UNDER_WINE("symbolic links and junctions are not supported");
  TempFolder box;
  box.put("real.txt", "content");
  CreateDirectoryW(win32::widen(box.at("sub")).c_str(), nullptr);
  // Without this flag creating a link needs a special right; with it an ordinary account may do so
  // once developer mode is on.
  DWORD unprivileged = SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
  if (!CreateSymbolicLinkW(win32::widen(box.at("link.txt")).c_str(), L"real.txt", unprivileged))
    GTEST_SKIP() << "this account may not create symbolic links (developer mode is off)";
  // Windows records in the link whether it stands for a file or a folder, hence the extra flag.
  // The first link has shown that the account may create them, so a failure now is a real one.
  ASSERT_TRUE(CreateSymbolicLinkW(win32::widen(box.at("to-sub")).c_str(), L"sub",
                                  SYMBOLIC_LINK_FLAG_DIRECTORY | unprivileged));
  // A link may name a target that does not exist, as "later.txt" here.
  ASSERT_TRUE(CreateSymbolicLinkW(win32::widen(box.at("pending.txt")).c_str(), L"later.txt", unprivileged));

  ItemInfo info;
  ASSERT_EQ(platform::stat_item(box.at("link.txt"), false, info), 0);
  EXPECT_TRUE(info.is_link);
  ASSERT_EQ(platform::stat_item(box.at("to-sub"), false, info), 0);
  EXPECT_TRUE(info.is_link);
  EXPECT_FALSE(info.is_dir) << "a link to a folder is no folder";
  // The same path, now followed: size 7 is that of "content" in "real.txt".
  ASSERT_EQ(platform::stat_item(box.at("link.txt"), true, info), 0);
  EXPECT_FALSE(info.is_link);
  EXPECT_EQ(info.size, 7u);

  // The link holds only the relative "real.txt"; the answer is joined to the folder the link lies
  // in. A save goes to this path because renaming a new file over the link would replace the link
  // itself.
  EXPECT_EQ(platform::write_target(box.at("link.txt")), box.at("real.txt"));
  EXPECT_EQ(platform::write_target(box.at("pending.txt")), box.at("later.txt")) << "a target not there yet";
  EXPECT_EQ(platform::write_target(box.at("real.txt")), box.at("real.txt"));

  std::vector<platform::ListedItem> items;
  // With true, the listing also looks up what each link leads to, so an entry carries both the
  // link's own facts and those of its target.
  ASSERT_EQ(platform::list_folder(box.path(), true, items), 0);
  for (const auto& item : items)
    if (item.name == "to-sub") EXPECT_TRUE(item.info.is_link && item.target_readable && item.target.is_dir);

  // Windows removes a link to a folder with the call for folders, not the one for files;
  // `remove_file` has to tell them apart and must not touch what lies behind the link.
  EXPECT_EQ(platform::remove_file(box.at("to-sub")), 0);
  EXPECT_TRUE(exists(box.at("sub"))) << "the target stays";
  EXPECT_EQ(platform::remove_file(box.at("link.txt")), 0);
  EXPECT_EQ(box.get("real.txt"), "content");
}

TEST(Win32Files, DiskSpaceOfAFolder) {
  TempFolder box;
  uint64_t total = 0, free = 0;
  ASSERT_EQ(platform::disk_space(box.path(), total, free), 0);
  EXPECT_GT(total, 0u);
  EXPECT_LE(free, total);
  // An absent folder is an error, not an answer for the drive it would lie on.
  EXPECT_TRUE(platform::is_absent(platform::disk_space(box.at("absent"), total, free)));
}

// How many items the recycle bin of the drive holding `path` has, or -1.
int64_t recycle_bin_items(const std::string& path) {
  SHQUERYRBINFO info{};
  // The shell uses this size to tell which layout of the structure it was given, so it must be set
  // before the call.
  info.cbSize = sizeof(info);
  // The first three characters are the drive's root: "C:\Users\x" gives "C:\". The path must
  // therefore start with a drive letter.
  std::wstring root = win32::widen(path.substr(0, 3));
  if (FAILED(SHQueryRecycleBinW(root.c_str(), &info))) return -1;
  return info.i64NumItems;
}

TEST(Win32Trash, MovesAnItemToTheRecycleBin) {
  TempFolder box;
  box.put("bin me.txt", "x");
  CreateDirectoryW(win32::widen(box.at("folder")).c_str(), nullptr);
  box.put("folder\\inner.txt", "y");
  // The bin belongs to the user and may already hold items, so the test compares counts. Something
  // else recycled or emptied on this drive meanwhile would upset them.
  const int64_t before = recycle_bin_items(box.path());
  ASSERT_GE(before, 0);
  // No value means success; a value means the item was not moved, as the last check shows for a
  // path that does not exist.
  EXPECT_EQ(platform::move_to_trash(box.at("bin me.txt")), std::nullopt);
  EXPECT_FALSE(exists(box.at("bin me.txt")));
  EXPECT_EQ(recycle_bin_items(box.path()), before + 1) << "in the recycle bin, not deleted for good";
  EXPECT_EQ(platform::move_to_trash(box.at("folder")), std::nullopt);
  EXPECT_FALSE(exists(box.at("folder")));
  EXPECT_EQ(recycle_bin_items(box.path()), before + 2) << "a folder is one item";
  EXPECT_NE(platform::move_to_trash(box.at("never there.txt")), std::nullopt);
}

TEST(Win32Digest, GivesTheSameDigestsAsEverywhereElse) {
  const std::vector<std::tuple<std::string, std::string, std::string>> vectors = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855",
       "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad",
       "a9993e364706816aba3e25717850c26c9cd0d89d"},
  };
  for (const auto& [input, sha256, sha1] : vectors) {
    platform::Digest a(platform::DigestKind::Sha256), b(platform::DigestKind::Sha1);
    // The first row passes a size of 0, which must leave the digest as that of no input at all.
    a.update(input.data(), input.size());
    b.update(input.data(), input.size());
    EXPECT_EQ(a.finish_hex(), sha256) << input;
    EXPECT_EQ(b.finish_hex(), sha1) << input;
  }
  // A million "a" fed in uneven pieces.
  std::string block(1000, 'a');
  platform::Digest piecewise(platform::DigestKind::Sha256);
  // 1000 bytes are 15 blocks of 64 and 40 more, so the digest has to carry a part block over from
  // one call to the next.
  for (int i = 0; i < 1000; ++i) piecewise.update(block.data(), block.size());
  EXPECT_EQ(piecewise.finish_hex(), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(Win32FoldCase, LowersThroughTheSystemIncludingSurrogatePairs) {
  // Accented and Greek letters are lowered too, while the colon and the backslashes stay as they
  // are.
  EXPECT_EQ(fold_case("C:\\USERS\\ÄNN\\ΣΟΦΊΑ"), "c:\\users\\änn\\σοφία");
  // In UTF-16 this is the pair D801 DC00, lowered to D801 DC28; folding the two halves one by one
  // would leave it unchanged.
  EXPECT_EQ(fold_case("\xF0\x90\x90\x80"), "\xF0\x90\x90\xA8") << "U+10400 lowers to U+10428";
  // The byte FF is not UTF-8 and comes through as it is while its neighbours are lowered. The
  // literal is split because "\xffB" would be read as one longer escape.
  EXPECT_EQ(fold_case(std::string("A\xff" "B", 3)), std::string("a\xff" "b", 3));
}

}  // namespace
}  // namespace orveli::test
#endif
