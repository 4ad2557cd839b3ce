// The loopback shell against clients that take their time or never finish, and the
// browser's way in without the token on its command line.
#include <gtest/gtest.h>

#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>
#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "http_client.h"
#include "shell/http/http_shell.h"
#include "shell/http/launch_page.h"

namespace orveli {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using testing::HttpClient;
using testing::HttpReply;

// A shell on its own thread with the given limits.
class RunningShell {
 public:
  explicit RunningShell(HttpLimits limits) {
    HttpShellSettings settings;
    settings.limits = limits;
    CommandTable table;
    table.add(Command{"test_ping", RunMode::Pooled, ArgSource::JsonBody, {}, [](CommandContext&) {
                        return CommandResult::json("pong");
                      }});
    shell = std::make_unique<HttpShell>(std::move(table), settings);
    thread = std::thread([this] { shell->run(); });
  }
  ~RunningShell() {
    shell->stop();
    thread.join();
  }

  // One command on a fresh connection, as a page's next fetch would be; returns how long
  // the answer took (the test fails on any other answer).
  Clock::duration ping() {
    auto started = Clock::now();
    HttpClient client(shell->port(), 5s);
    HttpReply reply = client.send({"POST", "/ipc/test_ping",
                                   {{"Origin", "http://127.0.0.1:" + std::to_string(shell->port())},
                                    {"x-orveli-token", shell->token()}},
                                   "{}"});
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, "\"pong\"");
    return Clock::now() - started;
  }

  std::unique_ptr<HttpShell> shell;
  std::thread thread;
};

// A raw connection that sends `request` one byte every `pace` (never, when empty) and
// notes when the server closed it.
class SlowClient {
 public:
  SlowClient(uint16_t port, std::string request, Clock::duration pace)
      : socket_(io_), opened_(Clock::now()) {
    socket_.connect(tcp::endpoint(asio::ip::make_address_v4("127.0.0.1"), port));
    socket_.non_blocking(true);
    thread_ = std::thread([this, request = std::move(request), pace] {
      size_t sent = 0;
      while (!stop_) {
        if (sent < request.size()) {
          boost::system::error_code ec;
          asio::write(socket_, asio::buffer(request.data() + sent, 1), ec);
          if (!ec) ++sent;
        }
        if (server_closed()) {
          closed_at_ = Clock::now();
          closed_ = true;
          return;
        }
        auto until = Clock::now() + (request.empty() ? Clock::duration(20ms) : pace);
        while (!stop_ && Clock::now() < until && !server_closed()) std::this_thread::sleep_for(10ms);
      }
    });
  }
  ~SlowClient() {
    stop_ = true;
    thread_.join();
  }

  bool closed() const { return closed_; }
  Clock::duration lived() const { return closed_at_.load() - opened_; }

 private:
  // The server's close reads as the end of the stream (or a reset); no data is expected.
  bool server_closed() {
    char byte = 0;
    boost::system::error_code ec;
    socket_.read_some(asio::buffer(&byte, 1), ec);
    return ec && ec != asio::error::would_block && ec != asio::error::try_again;
  }

  asio::io_context io_;
  tcp::socket socket_;
  Clock::time_point opened_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> closed_{false};
  std::atomic<Clock::time_point> closed_at_{};
  std::thread thread_;
};

std::string slow_header(uint16_t port) {
  return "GET / HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\nX-Filler: " + std::string(200, 'a') + "\r\n\r\n";
}

std::string slow_body(uint16_t port) {
  // The header arrives at once, the body a byte at a time.
  return "POST /ipc/test_ping HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
         "\r\nContent-Length: 400\r\n\r\n" + std::string(400, ' ');
}

TEST(HttpShellLimits, SlowAndIdleClientsAreCutOffWhileThePageIsAnswered) {
  HttpLimits limits;
  limits.idle = 1500ms;
  limits.header = 1000ms;
  limits.body = 1000ms;
  RunningShell running(limits);
  const uint16_t port = running.shell->port();
  std::vector<std::unique_ptr<SlowClient>> header_dribblers, idlers, body_dribblers;
  for (int i = 0; i < 3; ++i) {
    header_dribblers.push_back(std::make_unique<SlowClient>(port, slow_header(port), 1s));
    idlers.push_back(std::make_unique<SlowClient>(port, "", 1s));
    body_dribblers.push_back(std::make_unique<SlowClient>(port, slow_body(port), 1s));
  }
  // The page keeps being answered at once while they hang on, and after they are gone.
  auto until = Clock::now() + 3s;
  while (Clock::now() < until) {
    EXPECT_LT(running.ping(), 1s);
    std::this_thread::sleep_for(200ms);
  }
  struct Group {
    const char* kind;
    std::vector<std::unique_ptr<SlowClient>>& clients;
    Clock::duration limit;
  };
  for (const Group& group : {Group{"a header a byte a second", header_dribblers, limits.idle + limits.header},
                             Group{"a connection that says nothing", idlers, limits.idle},
                             Group{"a body a byte a second", body_dribblers, limits.idle + limits.header + limits.body}}) {
    for (auto& client : group.clients) {
      ASSERT_TRUE(client->closed()) << group.kind;
      EXPECT_LT(client->lived(), group.limit + 700ms) << group.kind;
    }
  }
  EXPECT_LT(running.ping(), 1s);
}

TEST(HttpShellLimits, PastTheConnectionBoundTheLongestWaitingConnectionMakesRoom) {
  HttpLimits limits;
  limits.connections = 4;
  limits.idle = 60s;  // no time limit interferes
  RunningShell running(limits);
  const uint16_t port = running.shell->port();
  std::vector<std::unique_ptr<SlowClient>> idlers;
  for (int i = 0; i < 8; ++i) {
    idlers.push_back(std::make_unique<SlowClient>(port, "", 1s));
    std::this_thread::sleep_for(50ms);  // accepted in this order
  }
  // Each page request still finds room, at the cost of the connections idle the longest.
  for (int i = 0; i < 3; ++i) EXPECT_LT(running.ping(), 1s);
  std::this_thread::sleep_for(300ms);
  int open = 0;
  for (size_t i = 0; i < idlers.size(); ++i) {
    if (!idlers[i]->closed()) ++open;
    if (i < 4) EXPECT_TRUE(idlers[i]->closed()) << "connection " << i;
  }
  EXPECT_GE(open, 1);
  EXPECT_LE(open, 4);
}

#if !defined(_WIN32)  // folder modes and XDG_RUNTIME_DIR
class LaunchPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() / ("orveli-launch-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    if (const char* old = std::getenv("XDG_RUNTIME_DIR")) old_ = old;
    ::setenv("XDG_RUNTIME_DIR", folder_.c_str(), 1);
  }
  void TearDown() override {
    if (old_) ::setenv("XDG_RUNTIME_DIR", old_->c_str(), 1);
    else ::unsetenv("XDG_RUNTIME_DIR");
    std::filesystem::remove_all(folder_);
  }

  static std::string read(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // The code the start page sends the browser on with.
  static std::string code_in(const std::string& page) {
    auto at = page.find("/launch?code=");
    EXPECT_NE(at, std::string::npos) << page;
    return page.substr(at + 13, 64);
  }

  std::filesystem::path folder_;
  std::optional<std::string> old_;
};

TEST_F(LaunchPageTest, TheStartPageIsPrivateAndItsCodeBuysTheTokenOnce) {
  HttpLimits limits;
  RunningShell running(limits);
  HttpShell& shell = *running.shell;
  std::string error;
  auto address = shell.launch_page(error);
  ASSERT_TRUE(address) << error;
  EXPECT_EQ(address->find(shell.token()), std::string::npos);
  ASSERT_TRUE(address->starts_with("file://" + (folder_ / "com.corvane.orveli").string() + "/start-")) << *address;
  const std::filesystem::path page = address->substr(7);
  struct stat info {};
  ASSERT_EQ(::stat(page.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(page.parent_path().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  const std::string text = read(page);
  EXPECT_EQ(text.find(shell.token()), std::string::npos);
  const std::string code = code_in(text);
  EXPECT_NE(text.find("content=\"0;url=http://127.0.0.1:" + std::to_string(shell.port()) + "/launch?code=" + code + "\""),
            std::string::npos)
      << text;

  HttpClient client(shell.port(), 5s);
  // Another name for the host gets nothing, and the code is not spent by it.
  EXPECT_EQ(client.send({"GET", "/launch?code=" + code, {{"Host", "localhost:" + std::to_string(shell.port())}}, ""}).status, 403);
  HttpReply traded = client.send({"GET", "/launch?code=" + code, {}, ""});
  EXPECT_EQ(traded.status, 303);
  EXPECT_EQ(traded.header("location"), "/#token=" + shell.token());
  EXPECT_EQ(traded.header("cache-control"), "no-store");
  EXPECT_EQ(traded.header("referrer-policy"), "no-referrer");
  EXPECT_FALSE(std::filesystem::exists(page));  // the browser has read it

  for (const std::string& spent : {code, std::string("0") + code.substr(1), std::string(), std::string("zz")}) {
    HttpReply again = client.send({"GET", "/launch?code=" + spent, {}, ""});
    EXPECT_EQ(again.status, 403) << spent;
    EXPECT_EQ(again.body.find(shell.token()), std::string::npos);
  }
}

TEST_F(LaunchPageTest, AnUnusedCodeExpiresWithItsPage) {
  HttpLimits limits;
  limits.launch_code = 300ms;
  RunningShell running(limits);
  std::string error;
  auto address = running.shell->launch_page(error);
  ASSERT_TRUE(address) << error;
  const std::filesystem::path page = address->substr(7);
  const std::string code = code_in(read(page));
  std::this_thread::sleep_for(800ms);
  EXPECT_FALSE(std::filesystem::exists(page));
  HttpClient client(running.shell->port(), 5s);
  EXPECT_EQ(client.send({"GET", "/launch?code=" + code, {}, ""}).status, 403);
}

TEST_F(LaunchPageTest, AStartFolderOpenToOthersIsClosedAndFileAddressesAreEncoded) {
  const auto folder = folder_ / "com.corvane.orveli";
  std::filesystem::create_directories(folder);
  ::chmod(folder.c_str(), 0777);
  std::string error;
  ASSERT_EQ(launch_page_folder(error), folder) << error;
  struct stat info {};
  ASSERT_EQ(::stat(folder.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  // A link where the folder should be is refused, not followed.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directory_symlink("/tmp", folder);
  EXPECT_FALSE(launch_page_folder(error));
  std::filesystem::remove(folder);

  EXPECT_EQ(file_url("/home/a b/x#y%z/\xC3\xA9.html"), "file:///home/a%20b/x%23y%25z/%C3%A9.html");
}
#endif  // !_WIN32

}  // namespace
}  // namespace orveli
