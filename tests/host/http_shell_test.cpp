// The loopback shell, driven over real sockets: assets, commands, progress streams, and
// every refusal of its access rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <tuple>
#if defined(_WIN32)
#include <process.h>
#include <stdlib.h>
#else
#include <unistd.h>
#endif

#include "http_client.h"
#include "lib/assets.h"
#include "lib/bridge.h"
#include "lib/command_table.h"
#include "shell/http/browser_launch.h"
#include "shell/http/http_access.h"
#include "shell/http/http_shell.h"
#include "shell/http/page_support.h"

namespace orveli {
namespace {

using testing::HttpCall;
using testing::HttpClient;
using testing::HttpReply;

// Goes into the names of temporary folders, so that test processes running side by side do not
// share one.
int process_number() {
#if defined(_WIN32)
  return ::_getpid();
#else
  return ::getpid();
#endif
}

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  // The old value is copied into a string at once, because the pointer from getenv may no longer
  // be valid after the variable is changed.
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
#if defined(_WIN32)
    ::_putenv_s(name, value.c_str());
#else
    ::setenv(name, value.c_str(), 1);
#endif
  }
  ~ScopedEnv() {
#if defined(_WIN32)
    ::_putenv_s(name_, old_ ? old_->c_str() : "");  // an empty value removes the variable
#else
    // A variable that was not set before is removed again rather than left empty, since programs
    // can tell the two apart.
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
#endif
  }

 private:
  // Only the pointer is kept, so the name must outlive this object; the tests pass literals.
  const char* name_;
  std::optional<std::string> old_;
};

// Bytes made up as they are asked for, in uneven reads, failing once `fail_at` bytes have
// been handed out (never, by default).
class MadeUpBytes final : public ByteStream {
 public:
  MadeUpBytes(size_t size, size_t fail_at) : size_(size), fail_at_(fail_at) {}
  // Hands out the next bytes and returns their number, with 0 once all are given. With enough
  // room, a size of 100000 is read as 70001, 29999 and then 0 bytes.
  size_t read(char* into, size_t room) override {
    // Checked only when a read begins, so a read that starts below the mark may run past it. With
    // a mark of 1000, the first read still succeeds and a later one that starts at 1000 or beyond
    // throws.
    if (given_ >= fail_at_) throw CommandFailure("The disk went away");
    // The braces pick the smallest of the caller's room, what remains, and an odd step that keeps
    // reads from lining up with round buffer sizes.
    size_t n = std::min({room, size_ - given_, size_t(70001)});
    // The value depends on the position in the whole stream and not in this read, so pieces that
    // are lost or swapped show up in a comparison.
    for (size_t i = 0; i < n; ++i) into[i] = byte_at(given_ + i);
    given_ += n;
    return n;
  }
  // Reports the full size even if the stream is set to fail before reaching it.
  uint64_t size_hint() const override { return size_; }
  // Positions 0, 1 and 2 give 0, 16 and 32, as 131 >> 3 is 16 and 262 >> 3 is 32. The cast keeps
  // the low eight bits.
  static char byte_at(size_t at) { return char((at * 131) >> 3); }

 private:
  size_t size_;
  size_t fail_at_;
  size_t given_ = 0;
};

// Builds the expected answer from the same formula as the stream, for comparing the two in full.
std::string made_up(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = MadeUpBytes::byte_at(i);
  return bytes;
}

// Parses the data lines of an event stream into their JSON packets.
std::vector<Json> event_packets(const std::string& text) {
  std::vector<Json> packets;
  size_t at = 0;
  // The search skips the response head and comment lines, so the raw text of a connection can be
  // passed in as it was received.
  while ((at = text.find("data: ", at)) != std::string::npos) {
    size_t end = text.find("\n\n", at);
    // A packet whose blank line has not arrived yet is left out. Callers parse the growing text
    // again from the start after each read, so it is counted once it is whole.
    if (end == std::string::npos) break;
    // "data: " is 6 characters long: with at = 10 and end = 30, the JSON is the 14 characters from
    // position 16.
    packets.push_back(Json::parse(text.substr(at + 6, end - at - 6)));
    at = end + 2;
  }
  return packets;
}

// Runs a real shell on its own thread, with the program's commands and a few test commands in its
// table, while the test's thread plays the browser through client_. The handlers run on the
// shell's threads and write into this object, so it must stay alive until the server thread is
// joined in TearDown.
class HttpShellTest : public ::testing::Test {
 protected:
  // The drive folder and the environment variable come first, so that both are in place before any
  // command can run.
  void SetUp() override {
    // The process number separates test programs running at once, and the serial number separates
    // the tests within one.
    drive_d_ = std::filesystem::temp_directory_path() /
               ("orveli-http-" + std::to_string(process_number()) + "-" + std::to_string(++serial_));
    std::filesystem::create_directories(drive_d_);
    // Held in an optional so that TearDown can put the old value back at a chosen moment, not only
    // when the fixture is destroyed.
    drives_.emplace("ORVELI_DRIVES", "C=/;D=" + drive_d_.string());

    CommandTable table = build_command_table();
    // Test-only commands: they count their runs, tell where they ran, send progress, and
    // echo a raw body, so that each rule of the shell can be seen to hold.
    table.add(Command{"test_count", RunMode::Sync, ArgSource::JsonBody, {}, [this](CommandContext&) {
                        return CommandResult::json(++runs_);
                      }});
    table.add(Command{"test_where_sync", RunMode::Sync, ArgSource::JsonBody, {}, [this](CommandContext&) {
                        // The test's thread reads these ids later, so both the writes and the read
                        // take the lock.
                        std::lock_guard lock(where_lock_);
                        sync_thread_ = std::this_thread::get_id();
                        return CommandResult::null();
                      }});
    table.add(Command{"test_where_pooled", RunMode::Pooled, ArgSource::JsonBody, {}, [this](CommandContext&) {
                        std::lock_guard lock(where_lock_);
                        pooled_thread_ = std::this_thread::get_id();
                        return CommandResult::null();
                      }});
    table.add(Command{"test_progress",
                      RunMode::Pooled,
                      ArgSource::JsonBody,
                      {{"count", ArgType::Number}, {"progress", ArgType::Unsigned32}},
                      [](CommandContext& context) {
                        // The handler never reads its "progress" argument itself: the number given
                        // there comes back as the channel of each packet that context.progress
                        // sends.
                        int count = context.args.at("count").get<int>();
                        for (int i = 0; i < count; ++i) context.progress(Json{{"i", i}});
                        return CommandResult::json(count);
                      }});
    table.add(Command{"test_echo", RunMode::Pooled, ArgSource::QzHeader, {{"tag", ArgType::Text}},
                      [this](CommandContext& context) {
                        // Counted before anything else, so a test can prove that a refused body
                        // never got as far as the handler.
                        ++echoes_;
                        return CommandResult::binary(std::string(context.body));
                      }});
    table.add(Command{"test_stream", RunMode::Pooled, ArgSource::JsonBody,
                      {{"size", ArgType::Number}, {"failAt", ArgType::Number}}, [](CommandContext& context) {
                        // No bytes exist yet when the command returns; they are made, or the
                        // failure is thrown, while the shell reads the stream for its answer.
                        return CommandResult::streamed(std::make_shared<MadeUpBytes>(
                            context.args.at("size").get<size_t>(), context.args.at("failAt").get<size_t>()));
                      }});
    // The table is moved into the shell, so every command has to be added above this line.
    shell_ = std::make_unique<HttpShell>(std::move(table));
    server_ = std::thread([this] { shell_->run(); });
    // Noted now because a std::thread loses its id once it is joined.
    server_id_ = server_.get_id();
    client_ = std::make_unique<HttpClient>(shell_->port());
  }

  // The order matters: stop() lets run() return, join() waits for that, and only then may the
  // shell that run() was using be destroyed. The environment is put back after the server thread
  // has ended.
  void TearDown() override {
    client_.reset();
    shell_->stop();
    server_.join();
    shell_.reset();
    drives_.reset();
    // A folder that cannot be removed does not fail the test, as the error goes into this variable
    // instead of being thrown.
    std::error_code ignored;
    std::filesystem::remove_all(drive_d_, ignored);
  }

  uint16_t port() const { return shell_->port(); }
  std::string host() const { return "127.0.0.1:" + std::to_string(port()); }
  // The shell compares this text with the Origin header, port included; tests that expect a
  // refusal change one part of it.
  std::string origin() const { return "http://" + host(); }

  // Every answer of the shell, whatever it says, carries no permissive CORS header.
  HttpReply send(HttpClient& client, const HttpCall& call) {
    HttpReply reply = client.send(call);
    for (const auto& [name, value] : reply.headers) EXPECT_FALSE(name.starts_with("access-control-")) << name;
    return reply;
  }

  // Sends what the page would send: the right origin and token, over the fixture's kept-alive
  // connection.
  HttpReply command(const std::string& name, const std::string& body = "{}",
                    std::vector<std::pair<std::string, std::string>> extra = {}) {
    HttpCall call{"POST", "/ipc/" + name,
                  {{"Origin", origin()}, {"x-orveli-token", shell_->token()}, {"Content-Type", "application/json"}}, body};
    // Extras are appended last, and the client sets headers by name, so an extra with a name used
    // above replaces that default instead of being sent twice.
    for (auto& header : extra) call.headers.push_back(std::move(header));
    return send(*client_, call);
  }

  // Written out as raw text because an event stream does not end, and HttpClient::send would wait
  // for a complete answer.
  std::string stream_request(const std::string& token) const {
    return "GET /ipc-events?token=" + token + " HTTP/1.1\r\nHost: " + host() + "\r\nAccept: text/event-stream\r\n\r\n";
  }

  // Opens an event stream and waits until the shell has taken it.
  void open_stream(HttpClient& client, std::string& text) {
    client.open_stream(stream_request(shell_->token()));
    ASSERT_TRUE(client.read_until([](const std::string& t) { return t.find(": connected\n\n") != std::string::npos; }, text));
    ASSERT_TRUE(text.starts_with("HTTP/1.1 200")) << text;
  }

  // Static, because GoogleTest builds a new fixture object for each test and the count has to
  // carry on between them.
  static inline int serial_ = 0;
  std::filesystem::path drive_d_;
  std::optional<ScopedEnv> drives_;
  // Atomic because the handlers count on the shell's threads while the test's thread reads.
  std::atomic<int> runs_{0};
  std::atomic<int> echoes_{0};
  // Guards sync_thread_ and pooled_thread_. server_id_ is written once in SetUp and needs no lock.
  std::mutex where_lock_;
  std::thread::id sync_thread_, pooled_thread_, server_id_;
  std::unique_ptr<HttpShell> shell_;
  std::thread server_;
  std::unique_ptr<HttpClient> client_;  // made once the shell has its port
};

TEST_F(HttpShellTest, AddressIsTheLoopbackOriginWithA256BitHexToken) {
  // The token sits behind the '#', the part of an address that a browser keeps to itself and does
  // not send to the server.
  EXPECT_EQ(shell_->address(), origin() + "/#token=" + shell_->token());
  // One hex digit stands for 4 bits, so 256 bits take 64 digits.
  EXPECT_EQ(shell_->token().size(), 64u);
  EXPECT_EQ(shell_->token().find_first_not_of("0123456789abcdef"), std::string::npos);
}

TEST_F(HttpShellTest, ServesTheStartPageWithItsSecurityPolicyAsAHeader) {
  HttpReply page = send(*client_, {"GET", "/", {}, ""});
  ASSERT_EQ(page.status, 200);
  EXPECT_EQ(page.header("content-type"), "text/html; charset=utf-8");
  EXPECT_EQ(page.header("cache-control"), "no-cache");
  // The client sends no Accept-Encoding here, so the page must come uncompressed; the text
  // searches below depend on that.
  EXPECT_FALSE(page.has("content-encoding"));
  EXPECT_NE(page.body.find("<script defer src=\"host.js\"></script>"), std::string::npos);
  // The expected policy is taken from the page that was just served, so editing the page's policy
  // does not break this test.
  std::string policy = page_security_policy(page.body);
  // Stops the test if no policy was found in the page, since page_security_policy answers with an
  // empty text in that case.
  ASSERT_NE(policy.find("default-src 'self'"), std::string::npos);
  // The header adds what a <meta> policy cannot say: no framing.
  EXPECT_EQ(page.header("content-security-policy"), policy + "; frame-ancestors 'none'");
  // Scripts and styles are not pages: their policy says no more than that.
  EXPECT_EQ(send(*client_, {"GET", "/app.js", {}, ""}).header("content-security-policy"), "frame-ancestors 'none'");
}

TEST_F(HttpShellTest, ServesAssetsCompressedOnlyToClientsThatAcceptIt) {
  auto packed = AssetTable::embedded().find("app.js");
  ASSERT_TRUE(packed);
  HttpReply gzip = send(*client_, {"GET", "/app.js", {{"Accept-Encoding", "gzip, deflate, br"}}, ""});
  ASSERT_EQ(gzip.status, 200);
  EXPECT_EQ(gzip.header("content-encoding"), "gzip");
  EXPECT_EQ(gzip.header("vary"), "Accept-Encoding");
  // HttpClient does not unpack bodies, so the answer can be compared directly with the stored gzip
  // bytes.
  EXPECT_EQ(gzip.body, std::string(packed->gzip));
  // "gzip;q=0" names gzip in order to refuse it, so finding the word is not enough. The query must
  // not get in the way of finding the asset.
  HttpReply plain = send(*client_, {"GET", "/app.js?v=2", {{"Accept-Encoding", "gzip;q=0, identity"}}, ""});
  ASSERT_EQ(plain.status, 200);
  EXPECT_FALSE(plain.has("content-encoding"));
  EXPECT_EQ(plain.header("content-type"), "text/javascript; charset=utf-8");
  EXPECT_EQ(plain.body, inflate_asset(*packed));
}

TEST_F(HttpShellTest, UnknownAndEscapingPathsAreNotFound) {
  // The targets try plain and encoded parent steps, an encoded slash, a backslash and a broken
  // escape. The last two come close to the command and event routes without matching them.
  for (const char* target : {"/missing.txt", "/../index.html", "/%2e%2e/index.html", "/i18n/..%2fapp.js", "/a\\b",
                             "/%zz", "/ipc", "/ipc-eventsx"}) {
    HttpReply reply = send(*client_, {"GET", target, {}, ""});
    EXPECT_EQ(reply.status, 404) << target;
    EXPECT_EQ(reply.body, "Not found") << target;
  }
}

TEST_F(HttpShellTest, HostScriptAnnouncesTheShellButNeverCarriesTheToken) {
  HttpReply script = send(*client_, {"GET", "/host.js", {}, ""});
  ASSERT_EQ(script.status, 200);
  EXPECT_EQ(script.header("content-type"), "text/javascript; charset=utf-8");
  // Any request with the right Host may fetch this script without a token, so the token must not
  // be in it.
  EXPECT_EQ(script.body.find(shell_->token()), std::string::npos);
  for (const char* part : {"window.__ORVELI_HOST__", "sessionStorage", "history.replaceState", "events: 'stream'", "base: ''"})
    EXPECT_NE(script.body.find(part), std::string::npos) << part;
}

TEST_F(HttpShellTest, CommandsAnswerJsonOrTheirFailureSentence) {
  HttpReply info = command("fs_info");
  ASSERT_EQ(info.status, 200) << info.body;
  EXPECT_EQ(info.header("content-type"), "application/json");
  Json record = Json::parse(info.body);
#if !defined(_WIN32)  // the drive table of ORVELI_DRIVES; Windows lists its own drives
  // The two drives are those that SetUp put into ORVELI_DRIVES.
  ASSERT_EQ(record["drives"].size(), 2u);
  EXPECT_EQ(record["drives"][0]["id"], "C");
  EXPECT_EQ(record["drives"][1]["id"], "D");
  EXPECT_EQ(record["drives"][1]["root"], drive_d_.string());

  // The drive letter is given in lower case and still finds D. The file does not exist, so the
  // path is worked out without needing it.
  HttpReply abs = command("fs_abs", R"({"drive":"d","path":["notes","a.txt"]})");
  ASSERT_EQ(abs.status, 200);
  EXPECT_EQ(Json::parse(abs.body), (drive_d_ / "notes" / "a.txt").string());
#else
  EXPECT_EQ(record["platform"], "windows");
  HttpReply abs = command("fs_abs", R"({"drive":"c","path":["notes","a.txt"]})");
  ASSERT_EQ(abs.status, 200);
  EXPECT_EQ(Json::parse(abs.body), "C:\\notes\\a.txt");
#endif

  struct Case {
    const char* body;
    const char* sentence;
  };
  // "CD" and "C:" are not drive letters at all, while Q is a proper letter that is not in the
  // table and gets a sentence of its own. The step ".." is refused by name, even though "a/.."
  // would not leave the drive.
  for (const Case& c : {Case{R"({"drive":"CD","path":[]})", "Bad drive"},
                        Case{R"({"drive":"C:","path":[]})", "Bad drive"},
                        Case{R"({"drive":"C","path":["a",".."]})", "Invalid name: .."},
                        Case{R"({"drive":"Q","path":[]})", "The system cannot find the drive specified (Q:)."}}) {
    HttpReply failure = command("fs_abs", c.body);
    EXPECT_EQ(failure.status, 400) << c.body;
    EXPECT_EQ(failure.header("content-type"), "text/plain; charset=utf-8");
    EXPECT_EQ(failure.body, c.sentence);
  }
}

TEST_F(HttpShellTest, MalformedCallsAreRefusedWithASentenceAndTheShellCarriesOn) {
  struct Case {
    const char* name;
    const char* body;
    const char* sentence;
  };
  // The cases go deeper one by one: the name, the JSON, its outer type, a missing argument, a
  // wrong type, a wrong list element, a number out of range, and arguments expected in a header
  // instead of the body.
  for (const Case& c : {
           Case{"no_such_command", "{}", "Unknown command: no_such_command"},
           Case{"fs_abs", "not json", "The arguments of fs_abs are not a JSON object"},
           Case{"fs_abs", "[1,2]", "The arguments of fs_abs are not a JSON object"},
           Case{"fs_abs", R"({"drive":"C"})", "The command fs_abs is missing its argument path"},
           Case{"fs_abs", R"({"drive":5,"path":[]})", "The argument drive of fs_abs must be a text"},
           Case{"fs_abs", R"({"drive":"C","path":[1]})", "The argument path of fs_abs must be a list of texts"},
           Case{"fs_cancel", R"({"op":-1})", "The argument op of fs_cancel must be a whole number from 0 to 4294967295"},
           Case{"test_echo", "", "The command test_echo needs its arguments in the x-qz header"},
       }) {
    HttpReply reply = command(c.name, c.body);
    EXPECT_EQ(reply.status, 400) << c.name << " " << c.body;
    EXPECT_EQ(reply.body, c.sentence);
  }
  // An ordinary call on the same client shows that none of the refusals stopped the shell.
  EXPECT_EQ(command("test_count").status, 200);
}

TEST_F(HttpShellTest, WindowOperationsFailSoThePageFallsBack) {
  struct Case {
    const char* name;
    const char* body;
    const char* sentence;
  };
  // These names are in the table, otherwise the answer would be "Unknown command". They fail with
  // a 400 because the host has no control over a browser tab.
  for (const Case& c : {Case{"shell_set_title", R"({"title":"a.txt - Orveli"})", "The title of a browser tab cannot be set by the host"},
                        Case{"shell_close", "{}", "A browser tab cannot be closed by the host"},
                        Case{"shell_set_zoom", R"({"factor":1.25})", "A browser tab cannot be zoomed by the host"}}) {
    HttpReply reply = command(c.name, c.body);
    EXPECT_EQ(reply.status, 400) << c.name;
    EXPECT_EQ(reply.body, c.sentence);
  }
}

TEST_F(HttpShellTest, SyncCommandsRunOnTheShellThreadAndPooledOnesOnWorkers) {
  ASSERT_EQ(command("test_where_sync").status, 200);
  ASSERT_EQ(command("test_where_pooled").status, 200);
  // Both commands have answered by now, but the ids are still read under the lock that their
  // writers used.
  std::lock_guard lock(where_lock_);
  EXPECT_EQ(sync_thread_, server_id_);
  EXPECT_NE(pooled_thread_, server_id_);
  // A default id means that no thread was recorded. Without this check, the comparison above would
  // pass even if the handler had never run.
  EXPECT_NE(pooled_thread_, std::thread::id{});
}

TEST_F(HttpShellTest, RawBodiesOfEightMiBTravelBothWays) {
  // 8 MiB stays under the limit of 9 MiB for a request body, so the size alone must not cause a
  // refusal.
  std::string chunk(8 * 1024 * 1024, '\0');
  // The pattern includes zero bytes and bytes above 127, so treating the body as text anywhere on
  // its way would show.
  for (size_t i = 0; i < chunk.size(); ++i) chunk[i] = char((i * 131) >> 3);
  HttpReply reply = command("test_echo", chunk,
                            {{"Content-Type", "application/octet-stream"}, {"x-qz", "%7B%22tag%22%3A%22t1%22%7D"}});
  ASSERT_EQ(reply.status, 200) << reply.body.substr(0, 200);
  EXPECT_EQ(reply.header("content-type"), "application/octet-stream");
  // Compared inside EXPECT_TRUE so that a mismatch does not print 8 MiB twice.
  EXPECT_TRUE(reply.body == chunk);
}

TEST_F(HttpShellTest, LongAnswersAreSentAsTheyAreReadAndTheConnectionCarriesOn) {
  // Far above any size used here, so given_ never reaches it and the stream does not fail.
  const size_t never = SIZE_MAX / 2;
  struct Case {
    size_t size;
    bool chunked;
  };
  // An answer that ends within its first piece goes whole, with its length; one that fills
  // it goes piece by piece (even when nothing follows).
  for (Case c : {Case{0, false}, Case{kAnswerPiece - 1, false}, Case{kAnswerPiece, true}, Case{3 * kAnswerPiece + 7, true}}) {
    SCOPED_TRACE(c.size);
    HttpReply reply = command("test_stream", Json{{"size", c.size}, {"failAt", never}}.dump());
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(reply.header("content-type"), "application/octet-stream");
    // Tests for "chunked" and compares the result with the expected flag. The sizes sit on both
    // sides of the border: one byte less than a piece goes whole, exactly one piece goes chunked,
    // and three pieces and 7 bytes end in a short fourth piece.
    EXPECT_EQ(reply.header("transfer-encoding") == "chunked", c.chunked);
    EXPECT_TRUE(reply.body == made_up(c.size));
    EXPECT_EQ(command("test_count").status, 200);  // the same kept-alive connection
  }
}

TEST_F(HttpShellTest, AStreamedAnswerThatFailsIsRefusedOrCutShortNeverCompletedWrongly) {
  // Within the first piece the failure is still the command's sentence.
  HttpReply early = command("test_stream", Json{{"size", 3 * kAnswerPiece}, {"failAt", 1000}}.dump());
  // The failure comes with the first read that starts at byte 1000 or later. No status has been
  // sent by then, so the shell can still choose 400.
  EXPECT_EQ(early.status, 400);
  EXPECT_EQ(early.body, "The disk went away");
  // Later, the status has gone out: the answer breaks off without its last chunk.
  EXPECT_THROW(command("test_stream", Json{{"size", 3 * kAnswerPiece}, {"failAt", 2 * kAnswerPiece}}.dump()),
               std::runtime_error);
  // The shell itself carries on.
  HttpClient fresh(port());
  // Sent through a new client, so the result does not depend on the connection that broke off.
  HttpReply after = send(fresh, {"POST", "/ipc/test_count", {{"Origin", origin()}, {"x-orveli-token", shell_->token()}}, "{}"});
  EXPECT_EQ(after.status, 200);
}

TEST_F(HttpShellTest, BodiesAboveTheLimitAreRefusedBeforeAnythingRuns) {
  // One byte over the limit is the smallest body that must be refused.
  std::string too_big(kMaxRequestBody + 1, 'x');
  HttpReply reply = command("test_echo", too_big, {{"x-qz", "%7B%22tag%22%3A%22t1%22%7D"}});
  EXPECT_EQ(reply.status, 413);
  EXPECT_EQ(reply.body, "The request is too large: a command's body may hold at most 9 MiB");
  // The count is still zero, so the refusal came before the handler and not from it.
  EXPECT_EQ(echoes_, 0);
  // The same limit holds for a body whose length is not announced up front.
  HttpClient raw(port());
  std::string chunked = "POST /ipc/test_echo HTTP/1.1\r\nHost: " + host() + "\r\nOrigin: " + origin() +
                        "\r\nx-orveli-token: " + shell_->token() + "\r\nx-qz: %7B%22tag%22%3A%22t%22%7D" +
                        "\r\nTransfer-Encoding: chunked\r\n\r\n";
  // Chunk sizes are written in hex: 100000 is 0x100000 bytes, or 1 MiB. Ten such chunks make 10
  // MiB, which passes the 9 MiB limit although no length was announced.
  for (int i = 0; i < 10; ++i) chunked += "100000\r\n" + std::string(0x100000, 'y') + "\r\n";
  chunked += "0\r\n\r\n";
  // The shell may answer and close before all of this is sent. send_raw ignores a failed write and
  // reads on, so the early answer can still be seen.
  std::string answer = raw.send_raw(chunked);
  EXPECT_TRUE(answer.starts_with("HTTP/1.1 413")) << answer.substr(0, 100);
  EXPECT_EQ(echoes_, 0);
}

TEST_F(HttpShellTest, RequestsThatAreNotHttpGetAPlainRefusal) {
  HttpClient raw(port());
  std::string answer = raw.send_raw("HELLO THERE\r\n\r\n");
  // The line is no HTTP request, yet the answer is a proper HTTP response with a sentence in it.
  EXPECT_TRUE(answer.starts_with("HTTP/1.1 400")) << answer;
  EXPECT_NE(answer.find("The request could not be read"), std::string::npos);
  HttpClient huge(port());
  // A header this long gets its own status, 431, which keeps it apart from the unreadable request
  // above.
  answer = huge.send_raw("GET / HTTP/1.1\r\nHost: " + host() + "\r\nX-Pad: " + std::string(70000, 'p') + "\r\n\r\n");
  EXPECT_TRUE(answer.starts_with("HTTP/1.1 431")) << answer.substr(0, 100);
  EXPECT_EQ(command("test_count").status, 200);
}

TEST_F(HttpShellTest, CommandsWithoutOurTokenHostAndOriginAreRefusedAndRunNothing) {
  const std::string token = shell_->token();
  std::string wrong_same_length = token;
  // Swaps one digit for another: an 'a' becomes 'b' and anything else becomes 'a'. The result
  // always differs from the token and keeps its length, so a length check alone cannot refuse it.
  wrong_same_length[10] = wrong_same_length[10] == 'a' ? 'b' : 'a';
  using Headers = std::vector<std::pair<std::string, std::string>>;
  struct Case {
    const char* why;
    std::string target;
    Headers headers;
    std::string sentence;
  };
  // Each case below breaks one rule and keeps the others, so the sentence in the answer shows
  // which check refused it.
  const std::string bad_token = "The session token is missing or wrong; open the address that Orveli printed when it started";
  const std::string bad_origin = "Commands are accepted only from the page at " + origin();
  const std::string bad_host = "This server answers only requests addressed to " + host();
  std::vector<Case> cases = {
      {"no token", "/ipc/test_count", {{"Origin", origin()}}, bad_token},
      {"empty token", "/ipc/test_count", {{"Origin", origin()}, {"x-orveli-token", ""}}, bad_token},
      {"wrong token", "/ipc/test_count", {{"Origin", origin()}, {"x-orveli-token", wrong_same_length}}, bad_token},
      {"token prefix", "/ipc/test_count", {{"Origin", origin()}, {"x-orveli-token", token.substr(0, 63)}}, bad_token},
      {"token in the query", "/ipc/test_count?token=" + token, {{"Origin", origin()}}, bad_token},
      {"no origin", "/ipc/test_count", {{"x-orveli-token", token}}, bad_origin},
      {"foreign origin", "/ipc/test_count", {{"Origin", "http://evil.example"}, {"x-orveli-token", token}}, bad_origin},
      {"localhost origin", "/ipc/test_count", {{"Origin", "http://localhost:" + std::to_string(port())}, {"x-orveli-token", token}}, bad_origin},
      {"null origin", "/ipc/test_count", {{"Origin", "null"}, {"x-orveli-token", token}}, bad_origin},
      {"other port origin", "/ipc/test_count", {{"Origin", "http://127.0.0.1:1"}, {"x-orveli-token", token}}, bad_origin},
      {"rebound host", "/ipc/test_count", {{"Host", "evil.example:" + std::to_string(port())}, {"Origin", origin()}, {"x-orveli-token", token}}, bad_host},
      {"localhost host", "/ipc/test_count", {{"Host", "localhost:" + std::to_string(port())}, {"Origin", origin()}, {"x-orveli-token", token}}, bad_host},
      {"host without port", "/ipc/test_count", {{"Host", "127.0.0.1"}, {"Origin", origin()}, {"x-orveli-token", token}}, bad_host},
  };
  for (const Case& c : cases) {
    HttpReply reply = send(*client_, {"POST", c.target, c.headers, "{}"});
    EXPECT_EQ(reply.status, 403) << c.why;
    EXPECT_EQ(reply.body, c.sentence) << c.why;
  }
  // A browser asks this way before a cross-origin call with a custom header. It gets a 403, and
  // send() also checks that no header grants access.
  HttpReply preflight = send(*client_, {"OPTIONS", "/ipc/test_count",
                                       {{"Origin", "http://evil.example"}, {"Access-Control-Request-Method", "POST"},
                                        {"Access-Control-Request-Headers", "x-orveli-token"}}, ""});
  EXPECT_EQ(preflight.status, 403);
  HttpReply get = send(*client_, {"GET", "/ipc/test_count", {{"Origin", origin()}, {"x-orveli-token", token}}, ""});
  // Host, origin and token are all right here, so the method alone is refused, with 405 instead of
  // 403.
  EXPECT_EQ(get.status, 405);
  // One check for all the requests above: the counter would have moved if any of them had reached
  // the handler.
  EXPECT_EQ(runs_, 0);
  // The same call with everything right does run, so the refusals above were not luck.
  HttpReply allowed = command("test_count");
  EXPECT_EQ(allowed.status, 200);
  EXPECT_EQ(runs_, 1);
}

TEST_F(HttpShellTest, EventStreamsWithoutOurTokenHostOrOriginAreRefusedAndGetNoEvents) {
  const std::string token = shell_->token();
  struct Case {
    const char* why;
    std::string request;
  };
  // `extra` holds complete header lines, each with its own line end, so the last "\r\n" forms the
  // blank line that closes the head.
  auto get = [&](const std::string& target, const std::string& extra) {
    return "GET " + target + " HTTP/1.1\r\n" + extra + "\r\n";
  };
  std::string our_host = "Host: " + host() + "\r\n";
  std::vector<Case> cases = {
      {"no token", get("/ipc-events", our_host)},
      {"wrong token", get("/ipc-events?token=" + std::string(64, '0'), our_host)},
      {"token in a header only", get("/ipc-events", our_host + "x-orveli-token: " + token + "\r\n")},
      {"foreign origin", get("/ipc-events?token=" + token, our_host + "Origin: http://evil.example\r\n")},
      {"rebound host", get("/ipc-events?token=" + token, "Host: evil.example:" + std::to_string(port()) + "\r\n")},
  };
  // The clients are kept so that their connections stay in play while the packet is sent further
  // down.
  std::vector<std::unique_ptr<HttpClient>> refused;
  // Sized up front, one text for each client. read_until appends, so the second read below
  // continues the text of the first.
  std::vector<std::string> answers(cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    // The second read waits for something that must not come, so each refused client gets a short
    // time-out to keep the test quick.
    refused.push_back(std::make_unique<HttpClient>(port(), std::chrono::milliseconds(500)));
    refused.back()->open_stream(cases[i].request);
    refused.back()->read_until([](const std::string& t) { return t.find("\r\n\r\n") != std::string::npos; }, answers[i]);
    EXPECT_TRUE(answers[i].starts_with("HTTP/1.1 403")) << cases[i].why << ": " << answers[i];
  }
  // A packet sent now reaches no refused connection.
  ASSERT_EQ(command("test_progress", R"({"count":1,"progress":4})").status, 200);
  for (size_t i = 0; i < cases.size(); ++i) {
    // Ends when the server closes the connection or after half a second. Both are fine, as only
    // the absence of "data:" counts.
    refused[i]->read_until([](const std::string& t) { return t.find("data:") != std::string::npos; }, answers[i]);
    EXPECT_EQ(answers[i].find("data:"), std::string::npos) << cases[i].why;
  }
  // The browser's own same-origin stream is let in with or without an Origin header.
  HttpClient ours(port());
  std::string text;
  ours.open_stream(get("/ipc-events?token=" + token, our_host + "Origin: " + origin() + "\r\n"));
  EXPECT_TRUE(ours.read_until([](const std::string& t) { return t.find(": connected") != std::string::npos; }, text));
  EXPECT_TRUE(text.starts_with("HTTP/1.1 200")) << text;
  EXPECT_NE(text.find("Content-Type: text/event-stream"), std::string::npos);
}

TEST_F(HttpShellTest, AssetsNeedOurHostButNoToken) {
  EXPECT_EQ(send(*client_, {"GET", "/", {}, ""}).status, 200);
  const std::string our_port = std::to_string(port());
  // "localhost" leads to the same machine and is still refused, as are the bare address and
  // another port: the Host header has to match exactly.
  for (const std::string& name : {"evil.example:" + our_port, "localhost:" + our_port, std::string("127.0.0.1"),
                                  std::string("127.0.0.1:1"), std::string("")}) {
    HttpReply reply = send(*client_, {"GET", "/", {{"Host", name}}, ""});
    EXPECT_EQ(reply.status, 403) << name;
    // The refusal must not contain any of the page it holds back.
    EXPECT_EQ(reply.body.find("<html"), std::string::npos);
    EXPECT_EQ(send(*client_, {"GET", "/host.js", {{"Host", name}}, ""}).status, 403) << name;
  }
}

TEST_F(HttpShellTest, ProgressReachesEveryStreamInTheOrderSent) {
  HttpClient first(port()), second(port());
  std::string one, two;
  // Both streams are open before the first command starts, so each should receive every packet
  // live.
  open_stream(first, one);
  open_stream(second, two);
  // Two commands at once on two channels; each channel must keep its own order.
  constexpr int kCount = 300;
  // This thread has a client of its own, because an HttpClient holds a single connection and runs
  // its exchanges on the calling thread.
  std::thread other([&] {
    HttpClient client(port());
    HttpReply reply = client.send({"POST", "/ipc/test_progress",
                                   {{"Origin", origin()}, {"x-orveli-token", shell_->token()}},
                                   R"({"count":300,"progress":9})"});
    EXPECT_EQ(reply.status, 200);
  });
  HttpReply reply = command("test_progress", R"({"count":300,"progress":7})");
  // Joined before any ASSERT below: a failed ASSERT leaves the function, and destroying a thread
  // that is not yet joined ends the whole program.
  other.join();
  ASSERT_EQ(reply.status, 200);
  EXPECT_EQ(reply.body, "300");
  // Each stream carries both channels, so 2 * 300 = 600 packets are due.
  auto all_arrived = [](const std::string& t) { return event_packets(t).size() >= 2 * kCount; };
  for (std::string* text : {&one, &two}) {
    HttpClient& client = text == &one ? first : second;
    ASSERT_TRUE(client.read_until(all_arrived, *text));
    std::map<uint32_t, int> next;
    for (const Json& packet : event_packets(*text)) {
      uint32_t channel = packet.at("channel").get<uint32_t>();
      ASSERT_TRUE(channel == 7 || channel == 9) << packet.dump();
      // The map starts each channel at 0 and counts up, so the numbers must run 0, 1, 2 and so on
      // within a channel, while the two channels may mix freely.
      EXPECT_EQ(packet.at("message").at("i").get<int>(), next[channel]++) << "channel " << channel;
    }
    // The loop above checks only what arrived; these totals show that no packet is missing at the
    // end.
    EXPECT_EQ(next[7], kCount);
    EXPECT_EQ(next[9], kCount);
  }
}

TEST_F(HttpShellTest, ProgressSentJustBeforeTheStreamOpensIsDeliveredToIt) {
  // No stream is open while these packets are sent, so the shell has to hold them until one is.
  ASSERT_EQ(command("test_progress", R"({"count":5,"progress":3})").status, 200);
  HttpClient late(port());
  std::string text;
  late.open_stream(stream_request(shell_->token()));
  ASSERT_TRUE(late.read_until([](const std::string& t) { return event_packets(t).size() >= 5; }, text));
  auto packets = event_packets(text);
  // Exactly five, so a held packet is not delivered twice.
  ASSERT_EQ(packets.size(), 5u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(packets[i], (Json{{"channel", 3}, {"message", {{"i", i}}}}));
}

// Every kind of answer forbids framing: the page by its whole policy, the rest by a
// policy of their own, and all by the older header.
TEST_F(HttpShellTest, EveryAnswerForbidsBeingFramed) {
  const std::string token = shell_->token();
  auto call = [&](std::string method, std::string target, std::string body = "") {
    return HttpCall{std::move(method), std::move(target),
                    {{"Origin", origin()}, {"x-orveli-token", token}, {"Content-Type", "application/json"}}, std::move(body)};
  };
  struct Case {
    const char* kind;
    HttpCall call;
    int status;
  };
  // The streamed case has a size of 3000000 and a failure mark far beyond it, so it runs to its
  // end.
  const Case cases[] = {
      {"page", {"GET", "/", {}, ""}, 200},
      {"asset", {"GET", "/app.js", {}, ""}, 200},
      {"host script", {"GET", "/host.js", {}, ""}, 200},
      {"not found", {"GET", "/nothing-here", {}, ""}, 404},
      {"wrong host", {"GET", "/", {{"Host", "evil.example"}}, ""}, 403},
      {"preflight", {"OPTIONS", "/ipc/fs_info", {}, ""}, 403},
      {"command", call("POST", "/ipc/test_count", "{}"), 200},
      {"failed command", call("POST", "/ipc/fs_abs", R"({"drive":"CD","path":[]})"), 400},
      {"streamed answer", call("POST", "/ipc/test_stream", R"({"size":3000000,"failAt":99999999})"), 200},
      {"refused command", {"POST", "/ipc/test_count", {{"Origin", origin()}}, "{}"}, 403},
      {"spent launch code", {"GET", "/launch?code=00", {}, ""}, 403},
  };
  for (const Case& c : cases) {
    HttpReply reply = send(*client_, c.call);
    EXPECT_EQ(reply.status, c.status) << c.kind;
    // Checked beside the policy because the two headers are set separately, and one could be lost
    // without the other.
    EXPECT_EQ(reply.header("x-frame-options"), "DENY") << c.kind;
    EXPECT_NE(reply.header("content-security-policy").find("frame-ancestors 'none'"), std::string::npos) << c.kind;
  }
  HttpClient events(port());
  std::string text;
  open_stream(events, text);
  // Keeps only the response head, so a match in the event text does not count.
  auto head = text.substr(0, text.find("\r\n\r\n"));
  // The line ends on both sides make sure that this is a whole header line and not part of
  // another.
  EXPECT_NE(head.find("\r\nX-Frame-Options: DENY\r\n"), std::string::npos) << head;
  EXPECT_NE(head.find("\r\nContent-Security-Policy: frame-ancestors 'none'"), std::string::npos) << head;
}

// Two pages (two tabs of one browser) number their channels alike: each page's stream
// carries the progress of that page's commands and nothing of the other's.
TEST_F(HttpShellTest, EachPageGetsTheProgressOfItsOwnCommandsOnly) {
  // Same request as stream_request, plus the page name that ties the stream to the commands sent
  // with the same x-orveli-page header.
  auto stream_of = [&](const std::string& page) {
    return "GET /ipc-events?token=" + shell_->token() + "&page=" + page + " HTTP/1.1\r\nHost: " + host() + "\r\n\r\n";
  };
  // The final reads of these two run into their time-out on purpose, so it is kept to 2 seconds.
  HttpClient first(port(), std::chrono::seconds(2)), second(port(), std::chrono::seconds(2));
  std::string one, two;
  for (auto [client, text, page] : {std::tuple{&first, &one, "pageA"}, std::tuple{&second, &two, "pageB"}}) {
    client->open_stream(stream_of(page));
    ASSERT_TRUE(client->read_until([](const std::string& t) { return t.find(": connected\n\n") != std::string::npos; }, *text));
  }
  // Both pages copy at once on channel 1, with different numbers of messages.
  std::thread other([&] {
    HttpClient client(port());
    HttpReply reply = client.send({"POST", "/ipc/test_progress",
                                   {{"Origin", origin()}, {"x-orveli-token", shell_->token()}, {"x-orveli-page", "pageB"}},
                                   R"({"count":250,"progress":1})"});
    EXPECT_EQ(reply.status, 200);
  });
  // Both pages use channel 1, so only the page name can keep them apart. The counts 150 and 250
  // differ so that swapped streams would show as well.
  HttpReply reply = command("test_progress", R"({"count":150,"progress":1})", {{"x-orveli-page", "pageA"}});
  other.join();
  ASSERT_EQ(reply.status, 200);
  // A third page's progress, sent before its stream opens, waits for that page alone.
  ASSERT_EQ(command("test_progress", R"({"count":3,"progress":1})", {{"x-orveli-page", "pageC"}}).status, 200);

  for (auto [client, text, count] : {std::tuple{&first, &one, 150}, std::tuple{&second, &two, 250}}) {
    // Read on until the other page's messages would have arrived too (the short time-out).
    client->read_until([](const std::string& t) { return event_packets(t).size() > 400; }, *text);
    // The two pages have 150 + 250 = 400 packets together, so "more than 400" is not met even if
    // both sets arrive, and the read lasts until the time-out.
    auto packets = event_packets(*text);
    ASSERT_EQ(packets.size(), size_t(count));
    // Comparing the whole packet covers the order, the channel and the content at once.
    for (int i = 0; i < count; ++i) EXPECT_EQ(packets[i], (Json{{"channel", 1}, {"message", {{"i", i}}}}));
  }
  HttpClient third(port());
  std::string text;
  third.open_stream(stream_of("pageC"));
  ASSERT_TRUE(third.read_until([](const std::string& t) { return event_packets(t).size() >= 3; }, text));
  // The three packets were sent before this stream opened, and nothing of the other two pages
  // comes with them.
  EXPECT_EQ(event_packets(text).size(), 3u);

  // A page name that is no name is refused, for commands and streams alike.
  EXPECT_EQ(command("test_count", "{}", {{"x-orveli-page", "a b"}}).status, 400);
  EXPECT_EQ(send(*client_, {"GET", "/ipc-events?token=" + shell_->token() + "&page=%2E%2E", {}, ""}).status, 400);
}

TEST(HttpShellPort, ATakenPortIsRefusedWithASentence) {
  HttpShell first{CommandTable{}};
  HttpShellSettings same;
  // The first shell stays alive until the end of the test, so its port is certain to be taken.
  same.port = first.port();
  try {
    HttpShell second{CommandTable{}, same};
    // Reached only if the constructor did not throw. The port is claimed there, so the error
    // appears before run() is ever called.
    FAIL() << "a second shell bound the same port";
  } catch (const std::runtime_error& failure) {
    EXPECT_EQ(std::string(failure.what()), "The address 127.0.0.1:" + std::to_string(first.port()) +
                                               " is already in use (is Orveli already running?); choose another port with --port N");
  }
}

TEST(HttpShellPort, StopsBeforeItRunsAndRunReturnsAtOnce) {
  HttpShell shell{CommandTable{}};
  // The stop has to be remembered: if run() took only later stops into account, it would not
  // return and the test would hang.
  shell.stop();
  shell.run();
  SUCCEED();
}

TEST(HttpAccess, TokensAreFreshRandomHex) {
  std::string a = make_session_token(), b = make_session_token();
  EXPECT_EQ(a.size(), 64u);
  EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
  // Two equal values of 256 random bits are as good as impossible, so equality would mean a fixed
  // or repeated source.
  EXPECT_NE(a, b);
}

TEST(HttpAccess, ConstantTimeEqualityMatchesPlainEquality) {
  struct Case {
    std::string a, b;
    bool equal;
  };
  // Strings with a zero byte are built with an explicit length, because a plain literal would end
  // at that byte. The last pair differs only by such a byte at the end and must still count as
  // unequal.
  for (const Case& c : {Case{"", "", true}, Case{"abc", "abc", true}, Case{"abc", "abd", false}, Case{"abc", "ab", false},
                        Case{"ab", "abc", false}, Case{"", "a", false}, Case{std::string("a\0b", 3), std::string("a\0c", 3), false},
                        Case{std::string("a\0", 2), "a", false}}) {
    EXPECT_EQ(constant_time_equal(c.a, c.b), c.equal) << c.a << " / " << c.b;
  }
}

TEST(HttpAccess, QueryParametersAreFoundAndDecoded) {
  struct Case {
    const char* target;
    std::optional<std::string> token;
  };
  // The name must match in full, so "tokens" and "xtoken" do not count. "a%62c" decodes to "abc",
  // '+' becomes a space and the '#' part is dropped. An empty value is found as an empty text,
  // while a missing name or a broken escape gives no value.
  for (const Case& c : {Case{"/ipc-events?token=ab12", "ab12"}, Case{"/ipc-events?x=1&token=a%62c&y", "abc"},
                        Case{"/ipc-events?tokens=1&token=", ""}, Case{"/ipc-events", std::nullopt},
                        Case{"/ipc-events?xtoken=1", std::nullopt}, Case{"/ipc-events?token=%zz", std::nullopt},
                        Case{"/ipc-events?token=a+b#frag", "a b"}}) {
    EXPECT_EQ(query_parameter(c.target, "token"), c.token) << c.target;
  }
}

TEST(PageSupport, GzipIsChosenOnlyWhenTheClientAdmitsIt) {
  struct Case {
    const char* header;
    bool gzip;
  };
  // A weight of 0 means refusal, and gzip's own entry beats the wildcard: "*;q=0.1, gzip;q=0"
  // gives false although '*' alone gives true. Letter case plays no part.
  for (const Case& c : {Case{"gzip, deflate, br", true}, Case{"GZIP", true}, Case{"deflate;q=1, gzip;q=0.5", true},
                        Case{"gzip;q=0", false}, Case{"", false}, Case{"identity", false}, Case{"br", false},
                        Case{"*", true}, Case{"*;q=0.1, gzip;q=0", false}, Case{"x-gzip", true}}) {
    EXPECT_EQ(accepts_gzip(c.header), c.gzip) << c.header;
  }
}

TEST(PageSupport, SecurityPolicyIsReadFromThePagesMetaTag) {
  struct Case {
    const char* html;
    const char* policy;
  };
  // Letter case, attribute order and the kind of quotes do not matter, and "&amp;" is decoded.
  // "metadata" is another tag although it begins with "meta", and a value without its closing
  // quote gives an empty policy.
  for (const Case& c : {
           Case{R"(<meta charset="utf-8"><meta http-equiv="Content-Security-Policy" content="default-src 'self'">)", "default-src 'self'"},
           Case{R"(<META CONTENT='img-src data:' HTTP-EQUIV=content-security-policy>)", "img-src data:"},
           Case{R"(<meta name="x" content="no"><meta http-equiv="refresh" content="5">)", ""},
           Case{R"(<meta http-equiv="Content-Security-Policy" content="a &amp; b">)", "a & b"},
           Case{R"(<metadata http-equiv="Content-Security-Policy" content="no">)", ""},
           Case{R"(<meta http-equiv="Content-Security-Policy" content="unterminated)", ""},
       }) {
    EXPECT_EQ(page_security_policy(c.html), c.policy) << c.html;
  }
}

TEST(PageSupport, ThePolicySentWithThePageForbidsFraming) {
  const std::pair<const char*, const char*> cases[] = {
      {"default-src 'self'", "default-src 'self'; frame-ancestors 'none'"},
      {"default-src 'self'; ", "default-src 'self'; frame-ancestors 'none'"},
      {"", "frame-ancestors 'none'"},
      // A page that named its own ancestors gets none the less.
      {"default-src 'self'; frame-ancestors *; img-src data:", "default-src 'self'; frame-ancestors 'none'; img-src data:"},
      {"FRAME-ANCESTORS https://a.example", "frame-ancestors 'none'"},
  };
  // An ancestors rule of the page's own is replaced where it stands, so the rules after it keep
  // their place. A trailing "; " does not lead to a doubled separator.
  for (const auto& [page, sent] : cases) EXPECT_EQ(framed_page_policy(page), sent) << page;
}

#if !defined(_WIN32)  // XDG folders and executable bits
TEST(BrowserLaunch, OpensTheAddressAsAnAppWithTheProgramsOwnProfile) {
  ScopedEnv data("XDG_DATA_HOME", "/srv/data");
  auto profile = app_browser_profile();
  ASSERT_TRUE(profile);
  EXPECT_EQ(*profile, "/srv/data/com.corvane.orveli/browser-profile");
  auto args = app_browser_arguments("file:///run/user/1/com.corvane.orveli/start-ab.html", *profile);
  // Guards the two index reads below; further arguments may follow them.
  ASSERT_GE(args.size(), 2u);
  EXPECT_EQ(args[0], "--app=file:///run/user/1/com.corvane.orveli/start-ab.html");
  EXPECT_EQ(args[1], "--user-data-dir=/srv/data/com.corvane.orveli/browser-profile");
}

TEST(BrowserLaunch, FindsAChromiumBasedBrowserOnThePathOnly) {
  auto folder = std::filesystem::temp_directory_path() / ("orveli-path-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  {
    // PATH holds nothing but this folder, so a browser installed on the machine cannot affect the
    // result. The inner block puts PATH back before the folder is removed.
    ScopedEnv path("PATH", folder.string());
    EXPECT_FALSE(find_app_browser());
    std::filesystem::path fake = folder / "google-chrome";
    { std::ofstream(fake) << "#!/bin/sh\n"; }
    // A new file is not executable, and the search is expected to return a program that can be
    // run. The stream above is already closed at this point.
    std::filesystem::permissions(fake, std::filesystem::perms::owner_all);
    EXPECT_EQ(find_app_browser(), fake.string());
  }
  std::filesystem::remove_all(folder);
}

#endif  // !_WIN32

}  // namespace
}  // namespace orveli
