// sys_open, sys_run, sys_terminal and sys_open_url: what they hand to the system and
// the sentences of their failures.
#if !defined(_WIN32)  // drives from ORVELI_DRIVES, POSIX rights and links; Windows: win32_*_test.cpp
#include <chrono>
#include <thread>

#include "launch/launch_commands.h"
#include "platform/posix/opener.h"
#include "sandbox.h"

namespace orveli::test {
namespace {

// Records what the default-program launcher is given, and answers `failure`.
struct FakeOpener {
  std::vector<std::string> opened;
  std::optional<std::string> failure;
  Launchers saved = launchers();
  FakeOpener() {
    launchers().open_default = [this](const std::string& target) {
      opened.push_back(target);
      return failure;
    };
  }
  ~FakeOpener() { launchers() = saved; }
};

// Leaves no graphical session for the duration of a test, so no terminal is looked for.
struct NoDisplay {
  std::optional<std::string> display, wayland;
  NoDisplay() {
    if (const char* d = std::getenv("DISPLAY")) display = d;
    if (const char* w = std::getenv("WAYLAND_DISPLAY")) wayland = w;
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
  }
  ~NoDisplay() {
    if (display) ::setenv("DISPLAY", display->c_str(), 1);
    if (wayland) ::setenv("WAYLAND_DISPLAY", wayland->c_str(), 1);
  }
};

bool wait_for_content(const Sandbox& box, const std::string& name, const std::string& content) {
  for (int i = 0; i < 100; ++i) {
    if (box.get(name) == content) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

TEST(SysOpenUrl, OpensOnlyPlainHttpAddresses) {
  Sandbox box;
  FakeOpener opener;
  const char* refused[] = {
      "HTTP://example.com", "ftp://example.com", "file:///etc/passwd", "https://a b", "https://a\nb", "https://a\tb",
      "https://a\"b", "https://a\xC2\xA0" "b", "https://a\xE3\x80\x80" "b", "https://a\xE2\x80\xA8" "b", "javascript:alert(1)",
      "", "http:/x", "https://a\x01" "b", "https://a\x1B[31m", "https://a\x7F" "b", "https://a\xC2\x9B" "b",
  };
  for (const char* url : refused)
    EXPECT_EQ(box.fails("sys_open_url", Json{{"url", url}}), "Only http(s) links can be opened") << url;
  // Bytes that are not text never pass (they cannot arrive through JSON, but the rule holds).
  EXPECT_FALSE(is_openable_url("https://a\xFF" "b"));
  EXPECT_FALSE(is_openable_url("https://a\xC3"));
  // A NUL would cut the address short wherever it meets a C string.
  EXPECT_EQ(box.fails("sys_open_url", Json{{"url", std::string("https://a.org\0.evil", 19)}}),
            "Only http(s) links can be opened");
  EXPECT_TRUE(opener.opened.empty());

  EXPECT_TRUE(box.ok("sys_open_url", Json{{"url", "https://example.com/a?b=c&d=%20"}}).is_null());
  EXPECT_EQ(opener.opened, std::vector<std::string>{"https://example.com/a?b=c&d=%20"});
  opener.failure = "Operation not supported";
  EXPECT_EQ(box.fails("sys_open_url", Json{{"url", "http://x.org"}}),
            "Cannot open http://x.org: Operation not supported");
}

// The opener behind sys_open and sys_open_url when GIO has no handler: its exit status is
// the answer, not the fact that it started.
TEST(Opener, ReportsTheOpenersFailureAndCountsARunningOneAsOpened) {
  Sandbox box;
  struct Case {
    const char* script;
    std::optional<std::string> failure;
  };
  const Case cases[] = {
      {"exit 0", std::nullopt},
      {"exit 4", "opener could not open it (exit status 4)"},
      {"kill -9 $$", "opener ended before opening it (signal 9)"},
      {"sleep 2", std::nullopt},  // still running at the report time: it opened something
  };
  for (const Case& c : cases) {
    box.put("opener", std::string("#!/bin/sh\n") + c.script + "\n");
    std::filesystem::permissions(box.at("opener"), std::filesystem::perms::owner_all);
    auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(platform::run_opener({box.at("opener"), "https://example.com"}, std::chrono::milliseconds(400)), c.failure)
        << c.script;
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2)) << c.script;
  }
  auto missing = platform::run_opener({box.at("no-such-opener"), "x"});
  ASSERT_TRUE(missing.has_value());
  EXPECT_TRUE(missing->starts_with("no-such-opener could not be started")) << *missing;
}

TEST(SysOpen, HandsTheAbsolutePathToTheLauncher) {
  Sandbox box;
  FakeOpener opener;
  box.put("doc.txt", "");
  EXPECT_TRUE(box.ok("sys_open", address({"doc.txt"})).is_null());
  EXPECT_EQ(opener.opened, std::vector<std::string>{box.at("doc.txt")});
  opener.failure = "No application is registered";
  EXPECT_EQ(box.fails("sys_open", address({"doc.txt"})), "Cannot open " + box.at("doc.txt") + ": No application is registered");
  EXPECT_EQ(box.fails("sys_open", address({".."})), "Invalid name: ..");
}

TEST(SysRun, PassesTheLineToTheShellUntouchedInTheFolder) {
  Sandbox box;
  NoDisplay no_display;
  fs::create_directory(box.at("work"));
  Json args = address({"work"});
  args["line"] = "echo one > out.txt && echo 'two  spaced' >> out.txt; pwd >> out.txt";
  EXPECT_TRUE(box.ok("sys_run", args).is_null());
  EXPECT_TRUE(wait_for_content(box, "work/out.txt", "one\ntwo  spaced\n" + box.at("work") + "\n")) << box.get("work/out.txt");

  args["path"] = {"missing"};
  std::string text = box.fails("sys_run", args);
  EXPECT_EQ(text.rfind("Cannot run \"" + args["line"].get<std::string>() + "\": ", 0), 0u) << text;
}

TEST(SysTerminal, OpensTheUsersTerminalInTheFolder) {
  Sandbox box;
  fs::create_directory(box.at("here"));
  {
    NoDisplay no_display;
    EXPECT_EQ(box.fails("sys_terminal", address({"here"})),
              "Cannot open a terminal: No terminal emulator was found in this session");
  }
  // A stand-in terminal that notes where it was started.
  box.put("fake-terminal", "#!/bin/sh\npwd > \"$(pwd)/started.txt\"\n");
  fs::permissions(box.at("fake-terminal"), fs::perms::owner_all);
  const char* old_display = std::getenv("DISPLAY");
  std::string saved = old_display ? old_display : "";
  ::setenv("DISPLAY", ":99", 1);
  ::setenv("TERMINAL", box.at("fake-terminal").c_str(), 1);
  EXPECT_TRUE(box.ok("sys_terminal", address({"here"})).is_null());
  EXPECT_TRUE(wait_for_content(box, "here/started.txt", box.at("here") + "\n"));
  ::unsetenv("TERMINAL");
  if (old_display) ::setenv("DISPLAY", saved.c_str(), 1); else ::unsetenv("DISPLAY");
}

}  // namespace
}  // namespace orveli::test

#endif  // !_WIN32
