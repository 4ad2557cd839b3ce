// The browser app window's place between runs: what a page report may hold, the file, and
// the browser arguments made from it.
#include <gtest/gtest.h>

#include <filesystem>

#include "shell/http/browser_window_state.h"

namespace orveli {
namespace {

TEST(BrowserWindowState, ReportsOutOfRangeOrIncompleteAreRefusedAndSmallSizesRaised) {
  // A negative position is allowed, 20.5 is cut to 20, and a width of 300 is raised to 640. The
  // absent fullscreen flag reads as false.
  auto state = browser_window_state_from(Json::parse(R"({"x": -8, "y": 20.5, "width": 300, "height": 2000, "maximized": true})"));
  ASSERT_TRUE(state);
  EXPECT_EQ(state->x, -8);
  EXPECT_EQ(state->y, 20);
  EXPECT_EQ(state->width, 640);  // the minimum
  EXPECT_EQ(state->height, 2000);
  EXPECT_TRUE(state->maximized);
  EXPECT_FALSE(state->fullscreen);
  // In order: no height, a zero width, a position far out of range, a text for a number, and a
  // list. The zero width is refused, not raised to the minimum as 300 is.
  const char* refused[] = {R"({"x": 1, "y": 2, "width": 800})", R"({"x": 1, "y": 2, "width": 0, "height": 600})",
                           R"({"x": 1e9, "y": 2, "width": 800, "height": 600})", R"({"x": "1", "y": 2, "width": 800, "height": 600})",
                           R"([1, 2, 800, 600])"};
  for (const char* text : refused) EXPECT_FALSE(browser_window_state_from(Json::parse(text))) << text;
  // A flag of another type is no flag.
  EXPECT_FALSE(browser_window_state_from(Json::parse(R"({"x": 1, "y": 2, "width": 800, "height": 600, "maximized": "yes"})"))->maximized);
}

TEST(BrowserWindowState, IsKeptInItsFileAndOpensTheNextWindowSo) {
  // The test does not create the parent folder, so the write has to make it.
  auto file = std::filesystem::temp_directory_path() / ("orveli-window-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed())) /
              ".window-state.json";
  BrowserWindowState state{120, 80, 1000, 700, true, false};
  ASSERT_TRUE(write_browser_window_state(file, state));
  auto read = read_browser_window_state(file);
  ASSERT_TRUE(read);
  // The whole list is compared, so its order counts and a false fullscreen flag must add no
  // argument.
  EXPECT_EQ(browser_window_arguments(*read),
            (std::vector<std::string>{"--window-position=120,80", "--window-size=1000,700", "--start-maximized"}));
  std::filesystem::remove_all(file.parent_path());
  // With the file gone the read gives no value, not a default window.
  EXPECT_FALSE(read_browser_window_state(file));
}

}  // namespace
}  // namespace orveli
