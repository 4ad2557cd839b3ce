// Files named on the command line: which arguments are files, how they become absolute, and
// how the page takes them (with the nudge that more are waiting).
#include <gtest/gtest.h>

#include <mutex>

#include "lib/bridge.h"
#include "lib/launch_files.h"
#include "sandbox.h"

namespace orveli {
namespace {

TEST(LaunchFiles, FileArgumentsAreTheArgumentsThatAreNoOptions) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> files;
  };
  const Case cases[] = {
      {{"notes.txt"}, {"notes.txt"}},
      {{"--serve", "--port", "5000", "a.md", "b.md"}, {"a.md", "b.md"}},
      {{"--open", "x", "--sync", "y"}, {"x", "y"}},     // an option we do not know is no file
      {{"-", "--", "--odd", "-n"}, {"-", "--odd", "-n"}},  // after "--" everything is a file
      {{"--port"}, {}},
      {{""}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(file_arguments(c.args), c.files) << ::testing::PrintToString(c.args);
}

TEST(LaunchFiles, RelativePathsAreTakenFromTheWorkingFolder) {
  struct Case {
    const char* argument;
    const char* folder;
    const char* absolute;
  };
#if defined(_WIN32)
  const Case cases[] = {
      {"notes.txt", "C:\\Users\\ann", "C:\\Users\\ann\\notes.txt"},
      {"..\\b\\.\\c.txt", "C:\\Users\\ann", "C:\\Users\\b\\c.txt"},
      {"sub/d.txt", "C:\\Users\\ann", "C:\\Users\\ann\\sub\\d.txt"},
      {"D:\\x\\y\\", "C:\\Users\\ann", "D:\\x\\y"},
      {"\\\\server\\share\\e.txt", "C:\\", "\\\\server\\share\\e.txt"},
  };
#else
  const Case cases[] = {
      {"notes.txt", "/home/ann", "/home/ann/notes.txt"},
      {"../b/./c.txt", "/home/ann", "/home/b/c.txt"},
      {"/etc/x/", "/home/ann", "/etc/x"},
      {"sub", "/", "/sub"},
      {"a b/ü.txt", "/tmp", "/tmp/a b/ü.txt"},
  };
#endif
  for (const Case& c : cases) EXPECT_EQ(absolute_launch_path(c.argument, c.folder), c.absolute) << c.argument;
}

// The inbox behind the real command, with the progress messages it sends.
class LaunchCommandTest : public ::testing::Test {
 protected:
  LaunchCommandTest()
      : bridge_(state_, table(), [this](uint32_t channel, const Json& message) {
          std::lock_guard guard(lock_);
          sent_.emplace_back(channel, message);
        }) {}

  CommandTable table() {
    CommandTable commands;
    add_launch_commands(commands, inbox_);
    return commands;
  }

  Json take(uint32_t channel) {
    BridgeReply reply = bridge_.run_now({"shell_take_files", Json{{"progress", channel}}.dump(), ""});
    EXPECT_EQ(reply.status, 200) << reply.body;
    return Json::parse(reply.body);
  }

  std::vector<std::pair<uint32_t, Json>> sent() {
    std::lock_guard guard(lock_);
    return sent_;
  }

  test::Sandbox box_;  // drive D is its folder
  AppState state_;
  LaunchInbox inbox_;
  std::mutex lock_;
  std::vector<std::pair<uint32_t, Json>> sent_;
  Bridge bridge_;
};

TEST_F(LaunchCommandTest, DescribesFilesFoldersAndNewFilesByTheirPlaceOnADrive) {
  box_.put("docs/a.txt", "text");
  inbox_.add({box_.at("docs/a.txt"), box_.at("docs"), box_.at("docs/new.md")});
  Json items = take(7);
  ASSERT_EQ(items.size(), 3u);
  std::string last = std::filesystem::path(box_.root()).filename().string();
  struct Expected {
    const char* kind;
    const char* name;
    const char* folder_end;
  };
  const Expected expected[] = {{"file", "a.txt", "docs"}, {"folder", "", "docs"}, {"missing", "new.md", "docs"}};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(items[i].dump());
    EXPECT_EQ(items[i]["kind"], expected[i].kind);
    EXPECT_EQ(items[i]["name"], expected[i].name);
    ASSERT_TRUE(items[i]["drive"].is_string());
    ASSERT_GE(items[i]["folder"].size(), 1u);
    EXPECT_EQ(items[i]["folder"].back(), expected[i].folder_end);
#if !defined(_WIN32)
    EXPECT_EQ(items[i]["drive"], "D");
    EXPECT_EQ(items[i]["folder"], Json::array({"docs"}));
#endif
  }
  // Taken once: the next ask finds nothing.
  EXPECT_EQ(take(7), Json::array());
}

#if !defined(_WIN32)
TEST_F(LaunchCommandTest, APathOnNoKnownDriveComesWithoutADrive) {
  inbox_.add({"/not-a-drive-folder/q.txt"});
  Json items = take(1);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_TRUE(items[0]["drive"].is_null());
  EXPECT_EQ(items[0]["path"], "/not-a-drive-folder/q.txt");
}
#endif

TEST_F(LaunchCommandTest, FilesArrivingLaterAreAnnouncedOnTheLatestChannelAndKeptUntilTaken) {
  inbox_.add({box_.at("early.txt")});  // before the page asks: kept, nobody to tell
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(take(3).size(), 1u);
  inbox_.add({box_.at("later.txt")});
  ASSERT_EQ(sent().size(), 1u);
  EXPECT_EQ(sent()[0].first, 3u);
  // A reloaded page brings a new channel; the file is still there for it.
  Json items = take(9);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0]["name"], "later.txt");
  inbox_.add({box_.at("third.txt")});
  ASSERT_EQ(sent().size(), 2u);
  EXPECT_EQ(sent()[1].first, 9u);
  inbox_.add({});  // nothing new, nothing said
  EXPECT_EQ(sent().size(), 2u);
}

}  // namespace
}  // namespace orveli
