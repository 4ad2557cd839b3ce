// The app-mode browser is started and watched: the host hears when its window's process
// ends, which is how it knows the page has closed.
#include "shell/http/browser_launch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>

namespace orveli {
namespace {

#if !defined(_WIN32)
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Gives each test its own data home and a scripted browser, so a launch touches neither the user's
// real profile nor an installed browser.
class BrowserLaunchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("orveli-browser-" + std::to_string(::getpid()));
    fs::create_directories(folder_);
    // The pointer from getenv may go stale once setenv changes the variable, so its text is copied
    // first.
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data) saved_data_ = data;
    ::setenv("XDG_DATA_HOME", (folder_ / "data").c_str(), 1);
  }
  void TearDown() override {
    // A variable that was not set before is removed again, since an empty value is not the same as
    // none.
    if (saved_data_) ::setenv("XDG_DATA_HOME", saved_data_->c_str(), 1);
    else ::unsetenv("XDG_DATA_HOME");
    fs::remove_all(folder_);
  }

  // A stand-in browser: records its arguments, then lives for `seconds`.
  std::string fake_browser(const std::string& seconds) {
    fs::path script = folder_ / "chromium";
    // The stream is a temporary, so the script is flushed and closed at the end of this statement,
    // before anything tries to run it.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << (folder_ / "args").string() << "'\nsleep "
                          << seconds << "\n";
    fs::permissions(script, fs::perms::owner_all);
    return script.string();
  }

  fs::path folder_;
  std::optional<std::string> saved_data_;
};

TEST_F(BrowserLaunchTest, ReportsTheEndOfTheBrowserWithHowLongItRan) {
  std::promise<std::chrono::steady_clock::duration> ended;
  std::string error;
  ASSERT_TRUE(open_in_app_browser(fake_browser("0.4"), "http://127.0.0.1:1/#token=t", error,
                                  [&ended](auto ran) { ended.set_value(ran); }))
      << error;
  auto result = ended.get_future();
  ASSERT_EQ(result.wait_for(10s), std::future_status::ready);
  // The script sleeps for 0.4 seconds, so a shorter run time would mean the end was reported too
  // early.
  EXPECT_GE(result.get(), 400ms);

  // The script writes its arguments before it sleeps, one per line, so the file is complete once
  // the end has been reported.
  std::ifstream args(folder_ / "args");
  std::string first;
  std::getline(args, first);
  EXPECT_EQ(first, "--app=http://127.0.0.1:1/#token=t");
  EXPECT_TRUE(fs::is_directory(folder_ / "data" / "com.corvane.orveli" / "browser-profile"));
}

TEST_F(BrowserLaunchTest, AMissingBrowserIsASentenceNotAWatcher) {
  std::string error;
  bool called = false;
  EXPECT_FALSE(open_in_app_browser((folder_ / "absent").string(), "http://127.0.0.1:1/", error,
                                   [&called](auto) { called = true; }));
  EXPECT_NE(error.find("Cannot start"), std::string::npos);
  EXPECT_FALSE(called);
}
#endif

}  // namespace
}  // namespace orveli
