// A later start handing its files to the running instance: the record that says where it
// is, and the loopback request that carries the files with the instance's secret.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "http_client.h"
#include "lib/command_table.h"
#include "shell/http/hand_over.h"
#include "shell/http/http_shell.h"
#include "shell/http/instance_record.h"

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

namespace orveli {
namespace {

namespace fs = std::filesystem;

// Each test works under a folder path built from the run's seed and its own name, with the record
// two folders deep below it.
class InstanceRecordTest : public ::testing::Test {
 protected:
  // Only the path is prepared and nothing is created, so the first write also has to make the
  // missing parent folders itself.
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("orveli-instance-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                           "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an interrupted run may have left, since the same name can come up again and the
    // entry count below would then be off.
    fs::remove_all(folder_);
    file_ = folder_ / "com.corvane.orveli" / "instance.json";
  }
  void TearDown() override { fs::remove_all(folder_); }
  fs::path folder_, file_;
};

TEST_F(InstanceRecordTest, IsWrittenForTheUserAloneAndReadBack) {
  ASSERT_TRUE(write_instance_record(file_, {53117, "abc123", 42}));
  auto record = read_instance_record(file_);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->port, 53117);
  EXPECT_EQ(record->secret, "abc123");
  EXPECT_EQ(record->process, 42u);
#if !defined(_WIN32)
  // st_mode also carries the file type, so the mask 0777 keeps just the permission bits; 0600 is
  // read and write for the owner and nothing for anyone else.
  struct stat info {};
  ASSERT_EQ(::stat(file_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
#endif
  // Written again (a later instance): replaced whole, no partial file left.
  ASSERT_TRUE(write_instance_record(file_, {6000, "def", 7}));
  EXPECT_EQ(read_instance_record(file_)->port, 6000);
  // Counts the entries of the folder: the record alone gives 1, and a temporary file left beside
  // it would give 2.
  EXPECT_EQ(std::distance(fs::directory_iterator(file_.parent_path()), fs::directory_iterator()), 1);
}

TEST_F(InstanceRecordTest, ADamagedRecordIsNoInstance) {
  const char* texts[] = {"", "{", "[]", R"({"port": 0, "secret": "s"})", R"({"port": 70000, "secret": "s"})",
                         R"({"port": 80, "secret": ""})", R"({"port": "80", "secret": "s"})"};
  // An ofstream does not create folders. Without this line no text would be written, and each read
  // would fail merely because the file is missing.
  fs::create_directories(file_.parent_path());
  for (const char* text : texts) {
    // The temporary stream is flushed and closed at the end of the statement, so the read below
    // sees the complete text.
    std::ofstream(file_, std::ios::binary | std::ios::trunc) << text;
    EXPECT_FALSE(read_instance_record(file_)) << text;
  }
  EXPECT_FALSE(read_instance_record(folder_ / "missing.json"));
}

TEST_F(InstanceRecordTest, IsRemovedOnlyByTheInstanceItDescribes) {
  ASSERT_TRUE(write_instance_record(file_, {6000, "later-instance", 7}));
  // The secret decides whose record it is: the port in the file plays no part in the call.
  remove_instance_record(file_, "earlier-instance");
  EXPECT_TRUE(fs::exists(file_));
  remove_instance_record(file_, "later-instance");
  EXPECT_FALSE(fs::exists(file_));
}

// A shell serving on a free port with a hand-over secret.
class HandOverTest : public ::testing::Test {
 protected:
  // The shell is built on the test's thread and only run() moves to the other one, so port() can
  // be read as soon as start() returns.
  void start(const std::string& secret) {
    HttpShellSettings settings;
    settings.hand_over_secret = secret;
    shell_ = std::make_unique<HttpShell>(CommandTable{}, settings);
    server_ = std::thread([this] { shell_->run(); });
  }
  // stop() has to come before join(), because run() keeps the thread busy until then. A test that
  // never called start() has no thread to join.
  void TearDown() override {
    if (!shell_) return;
    shell_->stop();
    server_.join();
  }
  std::unique_ptr<HttpShell> shell_;
  std::thread server_;
};

TEST_F(HandOverTest, FilesWithTheSecretReachTheInbox) {
  start("the-secret");
  EXPECT_TRUE(hand_over_files({shell_->port(), "the-secret", 0}, {"/home/ann/a.txt", "/home/ann/ü b.md"}));
  // Nothing is waited for here: a true answer means the files are already in the inbox. take()
  // also empties it, which the second take() below relies on.
  EXPECT_EQ(shell_->launch_inbox().take(), (std::vector<std::string>{"/home/ann/a.txt", "/home/ann/ü b.md"}));
  // Without files the instance is only asked to show itself.
  EXPECT_TRUE(hand_over_files({shell_->port(), "the-secret", 0}, {}));
  EXPECT_TRUE(shell_->launch_inbox().take().empty());
}

TEST_F(HandOverTest, AWrongSecretOrAPageOfTheBrowserIsRefused) {
  start("the-secret");
  // One letter differs only in its case; the next call sends the right secret with more text
  // behind it. Neither a loose comparison nor a prefix match may pass.
  EXPECT_FALSE(hand_over_files({shell_->port(), "the-secreT", 0}, {"/x"}));
  EXPECT_FALSE(hand_over_files({shell_->port(), "the-secret-and-more", 0}, {"/x"}));
  testing::HttpClient client(shell_->port());
  const std::string body = R"({"files": ["/x"]})";
  // A browser always sends an Origin with a POST: a page cannot hand files over, even with the secret.
  auto from_page = client.send({"POST", "/hand-over", {{"x-orveli-hand-over", "the-secret"}, {"Origin", "http://127.0.0.1"}}, body});
  EXPECT_EQ(from_page.status, 403);
  auto other_host = client.send({"POST", "/hand-over", {{"x-orveli-hand-over", "the-secret"}, {"Host", "evil.example:80"}}, body});
  EXPECT_EQ(other_host.status, 403);
  // The secret is right here but "files" is a text instead of a list, so the answer is 400 rather
  // than 403.
  auto malformed = client.send({"POST", "/hand-over", {{"x-orveli-hand-over", "the-secret"}}, R"({"files": "/x"})"});
  EXPECT_EQ(malformed.status, 400);
  EXPECT_TRUE(shell_->launch_inbox().take().empty());
}

TEST_F(HandOverTest, AShellWithoutASecretTakesNothing) {
  start("");
  EXPECT_FALSE(hand_over_files({shell_->port(), "", 0}, {"/x"}));
  EXPECT_TRUE(shell_->launch_inbox().take().empty());
}

TEST(HandOver, AnInstanceThatIsGoneIsNotWaitedForLong) {
  // Declared outside the block because the number must outlive the shell that held it.
  uint16_t port;
  {
    HttpShell closed{CommandTable{}};  // bound, then closed again: nobody listens there
    port = closed.port();
  }
  auto started = std::chrono::steady_clock::now();
  EXPECT_FALSE(hand_over_files({port, "s", 0}, {"/x"}, std::chrono::seconds(2)));
  // The call may use its 2 seconds; the third is slack for a busy machine.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
}

}  // namespace
}  // namespace orveli
