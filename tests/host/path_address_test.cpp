// Path addresses: drive letters, names below a root, and absolute paths back to addresses.
#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <unistd.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "drives/drives.h"
#include "lib/bridge.h"
#include "path/address.h"

namespace orveli {
namespace {

using Names = std::vector<std::string>;

// Returns the text of the CommandFailure an action throws. A normal return gives "(no failure)",
// so a refusal that does not happen shows up as a mismatch in the comparison. Exceptions of other
// types pass through.
std::string failure_of(const std::function<void()>& action) {
  try {
    action();
  } catch (const CommandFailure& failure) {
    return failure.what();
  }
  return "(no failure)";
}

// Either case comes back as the capital letter. "C:" is refused although it names a drive, and "é"
// is more than one byte in UTF-8.
TEST(DriveLetter, AcceptsOneLetterInEitherCase) {
  EXPECT_EQ(normalise_drive_letter("c"), "C");
  EXPECT_EQ(normalise_drive_letter("Z"), "Z");
  for (const char* bad : {"CD", "1", "", "C:", "é", " "})
    EXPECT_EQ(failure_of([&] { normalise_drive_letter(bad); }), "Bad drive") << bad;
}

// `rules` is a reference, so the rule set has to outlive the table; the test binds `win` and
// `posix` before it builds the cases.
struct JoinCase {
  const char* title;
  const PathRules& rules;
  std::string root;
  Names names;
  std::string expected;  // the path, or the failure text
};

TEST(JoinAddress, AppendsCheckedNamesUnderEachSystemsRules) {
  const PathRules& win = windows_path_rules();
  const PathRules& posix = posix_path_rules();
  // Both rule sets are passed in explicitly, so the Windows rows also run on POSIX hosts. The NUL
  // row needs its explicit length of 3, or the string would end after "a"; its failure text shows
  // the NUL as U+FFFD.
  const std::vector<JoinCase> cases = {
      {"windows names", win, "C:\\", {"Users", "ann", "a.txt"}, "C:\\Users\\ann\\a.txt"},
      {"empty list is the root", win, "C:\\", {}, "C:\\"},
      {"one dot is skipped", win, "C:\\", {"a", ".", "b"}, "C:\\a\\b"},
      {"two dots fail", win, "C:\\", {"a", ".."}, "Invalid name: .."},
      {"slash inside a name", win, "C:\\", {"a/b"}, "Invalid name: a/b"},
      {"colon inside a name", win, "C:\\", {"x:y"}, "Invalid name: x:y"},
      {"reserved characters", win, "C:\\", {"a?b"}, "Invalid name: a?b"},
      {"backslash", win, "C:\\", {"a\\b"}, "Invalid name: a\\b"},
      {"empty name", win, "C:\\", {"a", ""}, "Invalid name: "},
      {"posix names", posix, "/", {"home", "ann", "notes.txt"}, "/home/ann/notes.txt"},
      {"posix root without a trailing slash", posix, "/tmp/box", {"a"}, "/tmp/box/a"},
      {"posix keeps colons and backslashes", posix, "/", {"x:y", "a\\b"}, "/x:y/a\\b"},
      {"posix refuses a slash", posix, "/", {"a/b"}, "Invalid name: a/b"},
      {"posix refuses two dots", posix, "/", {".."}, "Invalid name: .."},
      {"posix refuses NUL", posix, "/", {std::string("a\0b", 3)}, "Invalid name: a\xEF\xBF\xBD" "b"},
  };
  for (const auto& c : cases) {
    // One string takes either the path or the failure text, so a join that succeeds where a
    // refusal is expected fails the same comparison.
    std::string got;
    try {
      got = join_address(c.root, c.names, c.rules);
    } catch (const CommandFailure& failure) {
      got = failure.what();
    }
    EXPECT_EQ(got, c.expected) << c.title;
  }
}

// `drive` and `path` are compared only when `found` is true; the other rows leave them empty.
struct MatchCase {
  const char* text;
  bool found;
  std::string drive;
  Names path;
};

TEST(MatchDrive, FindsTheDriveAndOrdinaryNamesOnWindows) {
  const std::map<std::string, std::string> drives = {{"C", "C:\\"}, {"D", "D:\\"}};
  // The drive matches in either case while names keep theirs: "c:\USERS\Ann" gives C with USERS
  // and Ann. "C:foo" has no separator after the colon and matches nothing. Two dots are dropped
  // without removing the name before them, so "C:\a\..\b" gives a, b.
  const std::vector<MatchCase> cases = {
      {"c:\\USERS\\Ann", true, "C", {"USERS", "Ann"}},
      {"C:", true, "C", {}},
      {"C:\\", true, "C", {}},
      {"C:foo", false, "", {}},
      {"C:\\a\\..\\b", true, "C", {"a", "b"}},
      {"d:/x/./y//z", true, "D", {"x", "y", "z"}},
      {"Q:\\x", false, "", {}},
      {"relative\\path", false, "", {}},
  };
  for (const auto& c : cases) {
    auto got = match_drive(c.text, drives, windows_path_rules());
    ASSERT_EQ(got.has_value(), c.found) << c.text;
    if (!got) continue;
    EXPECT_EQ(got->drive, c.drive) << c.text;
    EXPECT_EQ(got->path, c.path) << c.text;
  }
}

TEST(MatchDrive, PrefersTheLongestRootAndKeepsCaseOnPosix) {
  // C is "/" and so also contains the paths below /tmp/box; D can win there only because its root
  // is longer.
  const std::map<std::string, std::string> drives = {{"C", "/"}, {"D", "/tmp/box"}};
  // A root matches whole names only: "/tmp/boxes/a" starts with the characters of "/tmp/box" but
  // belongs to C. Case counts as well, so "/Tmp/box/a" falls to C.
  const std::vector<MatchCase> cases = {
      {"/tmp/box/a/b", true, "D", {"a", "b"}},
      {"/tmp/box", true, "D", {}},
      {"/tmp/boxes/a", true, "C", {"tmp", "boxes", "a"}},
      {"/Tmp/box/a", true, "C", {"Tmp", "box", "a"}},
      {"/", true, "C", {}},
      {"/a\\b", true, "C", {"a\\b"}},
      {"notes.txt", false, "", {}},
      {"", false, "", {}},
  };
  for (const auto& c : cases) {
    auto got = match_drive(c.text, drives, posix_path_rules());
    ASSERT_EQ(got.has_value(), c.found) << c.text;
    if (!got) continue;
    EXPECT_EQ(got->drive, c.drive) << c.text;
    EXPECT_EQ(got->path, c.path) << c.text;
  }
}

TEST(FoldCase, LowersTheWholeOfUnicodeAndKeepsStrayBytes) {
  EXPECT_EQ(fold_case("C:\\USERS\\Ann"), "c:\\users\\ann");
  // The last capital sigma becomes σ too, not the word-final ς, so the result does not depend on a
  // letter's place in the word.
  EXPECT_EQ(fold_case("ÄÖÜ ΣΑΣ Жук"), "äöü σασ жук");
  // 0xFF cannot occur in UTF-8; it has to pass through unchanged while the letters around it are
  // still lowered.
  EXPECT_EQ(fold_case(std::string("A\xff" "B", 3)), std::string("a\xff" "b", 3));
}

#if !defined(_WIN32)  // the drive table comes from ORVELI_DRIVES on POSIX only
// Gives a test its own drive table through ORVELI_DRIVES and restores it afterwards.
class DriveSandbox : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process number and the test name keep test processes running side by side out of each
    // other's folder.
    folder_ = std::filesystem::temp_directory_path() / ("orveli-path-" + std::to_string(::getpid()) + "-" +
                                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_ / "docs");
    if (const char* old = std::getenv("ORVELI_DRIVES")) saved_ = old;
    // D lies inside C on purpose: a path below the folder fits both drives, and the longer root
    // decides.
    set_drives("C=/;D=" + folder_.string());
  }
  // A variable that was unset before is unset again, since restoring it as an empty string would
  // leave it defined.
  void TearDown() override {
    if (saved_) ::setenv("ORVELI_DRIVES", saved_->c_str(), 1);
    else ::unsetenv("ORVELI_DRIVES");
    std::filesystem::remove_all(folder_);
  }
  static void set_drives(const std::string& table) { ::setenv("ORVELI_DRIVES", table.c_str(), 1); }

  BridgeReply call(const std::string& command, const Json& args) {
    return bridge_.run_now(BridgeRequest{command, args.dump(), ""});
  }

  std::filesystem::path folder_;
  std::optional<std::string> saved_;
  AppState state_;
  // Declared after `state_`, so it is built later and destroyed earlier than the state it works
  // on. The tests read in `state_` what calls through the bridge changed.
  Bridge bridge_{state_, build_command_table(), nullptr, 1};
};

TEST_F(DriveSandbox, ResolvesThroughTheTableAndRefillsItForANewDrive) {
  // docs/a.txt is not created, so resolving an address does not require the file to exist.
  EXPECT_EQ(resolve_address(state_, "d", {"docs", "a.txt"}), folder_.string() + "/docs/a.txt");
  // A drive added after the last enumeration resolves without a new fs_info.
  std::filesystem::create_directories(folder_ / "usb");
  // The first resolve ran while the table held only C and D. E can be found now only if an unknown
  // letter makes the table be read again; Q is still missing after that and fails.
  set_drives("C=/;D=" + folder_.string() + ";E=" + (folder_ / "usb").string());
  EXPECT_EQ(resolve_address(state_, "E", {"x"}), (folder_ / "usb" / "x").string());
  EXPECT_EQ(failure_of([&] { resolve_address(state_, "Q", {}); }), "The system cannot find the drive specified (Q:).");
}

TEST_F(DriveSandbox, DriveTableLeavesOutMissingFoldersAndBadEntries) {
  // Two of the entries survive: "c" becomes C, and D. The others have a missing folder, two
  // letters, a relative path, no text at all, or no "=".
  set_drives("c=/;D=" + folder_.string() + ";E=/no/such/folder;FF=/;G=relative;;H");
  auto drives = enumerate_drives(state_);
  ASSERT_EQ(drives.size(), 2u);
  EXPECT_EQ(drives[0].id, "C");
  EXPECT_EQ(drives[0].root, "/");
  EXPECT_EQ(drives[1].id, "D");
  EXPECT_EQ(drives[1].label, folder_.filename().string());
  EXPECT_EQ(drives[1].kind, "fixed");
}

TEST_F(DriveSandbox, FsInfoReportsTheRecordInOrder) {
  std::string old_home = std::getenv("HOME") ? std::getenv("HOME") : "";
  ::setenv("HOME", (folder_ / "docs").c_str(), 1);
  BridgeReply reply = call("fs_info", Json::object());
  ::setenv("HOME", old_home.c_str(), 1);
  ASSERT_EQ(reply.status, 200) << reply.body;
  Json info = Json::parse(reply.body);
  std::vector<std::string> keys;
  for (auto it = info.begin(); it != info.end(); ++it) keys.push_back(it.key());
  // This order is not alphabetical, so the Json type has to keep members in the order they were
  // added.
  EXPECT_EQ(keys, (std::vector<std::string>{"platform", "drives", "home", "user", "sep", "version"}));
  EXPECT_EQ(info["platform"], "linux");
  EXPECT_EQ(info["sep"], "/");
  EXPECT_EQ(info["version"], "1.1.0");
  ASSERT_EQ(info["drives"].size(), 2u);
  EXPECT_EQ(info["drives"][1]["id"], "D");
  EXPECT_EQ(info["drives"][1]["root"], folder_.string());
  // HOME is folder_/docs during the call, which lies below both C and D; the longer root makes it
  // an address on D.
  EXPECT_EQ(info["home"], Json::parse(R"({"drive":"D","path":["docs"]})"));
}

TEST_F(DriveSandbox, FsAbsAndFsLocateTurnAddressesIntoPathsAndBack) {
  BridgeReply abs = call("fs_abs", Json{{"drive", "d"}, {"path", {"docs", ".", "x.txt"}}});
  EXPECT_EQ(abs.status, 200);
  EXPECT_EQ(Json::parse(abs.body), folder_.string() + "/docs/x.txt");

  BridgeReply bad = call("fs_abs", Json{{"drive", "D"}, {"path", {"docs", ".."}}});
  EXPECT_EQ(bad.status, 400);
  EXPECT_EQ(bad.body, "Invalid name: ..");

  // Answers keep the order of the paths asked for, with null for one that has no drive, so the
  // caller can pair them by index. As in match_drive, "docs/../b" becomes docs, b, and the drive's
  // own folder gives an empty path.
  Json paths = Json::array({folder_.string() + "/docs/../b", "/etc", "relative", folder_.string()});
  BridgeReply located = call("fs_locate", Json{{"paths", paths}});
  ASSERT_EQ(located.status, 200);
  EXPECT_EQ(Json::parse(located.body), Json::parse(R"([{"drive":"D","path":["docs","b"]},{"drive":"C","path":["etc"]},null,{"drive":"D","path":[]}])"));
}

TEST_F(DriveSandbox, CancelBeforeTheOperationStartsLeavesASetFlagUntilDone) {
  // No operation 41 exists yet. The cancel has to leave an entry behind, or a request that arrives
  // before its operation would be lost.
  EXPECT_EQ(call("fs_cancel", Json{{"op", 41}}).status, 200);
  ASSERT_TRUE(state_.has_op(41));
  EXPECT_TRUE(state_.cancel_flag(41)->load()) << "the operation must stop at its first check";
  // A number that was not cancelled still yields a usable flag, and it is not set.
  EXPECT_FALSE(state_.cancel_flag(42)->load());
  EXPECT_EQ(call("fs_op_done", Json{{"op", 41}}).status, 200);
  EXPECT_FALSE(state_.has_op(41));
  EXPECT_EQ(call("fs_op_done", Json{{"op", 7}}).status, 200) << "forgetting an unknown number is harmless";
}
#endif  // !_WIN32

}  // namespace
}  // namespace orveli
