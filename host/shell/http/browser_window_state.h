#pragma once
// The browser app window's placement between runs: the page reports its window's size,
// position and maximised state; the next start asks the browser for the same window
// (Chromium's app mode keeps a placement in its profile but does not apply it again).
// Kept like the desktop window's state, in ".window-state.json" under label "main".
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "lib/command_table.h"
#include "lib/json.h"

namespace orveli {

struct BrowserWindowState {
  int x = 0, y = 0;
  int width = 1280, height = 840;
  bool maximized = false;
  bool fullscreen = false;
};

// <configuration folder (APPDATA, XDG_CONFIG_HOME or ~/.config)>/com.corvane.orveli/.window-state.json
std::optional<std::filesystem::path> browser_window_state_path();

// A report of the page ({x, y, width, height, maximized, fullscreen}) or the "main" member
// of the file: nullopt when a member is missing or out of range. Sizes below 640 × 400 are
// raised to it.
std::optional<BrowserWindowState> browser_window_state_from(const Json& json);
Json browser_window_state_json(const BrowserWindowState& state);

std::optional<BrowserWindowState> read_browser_window_state(const std::filesystem::path& file);
bool write_browser_window_state(const std::filesystem::path& file, const BrowserWindowState& state);

// The browser's arguments that open the window so.
std::vector<std::string> browser_window_arguments(const BrowserWindowState& state);

// shell_window_state {state}: the page's latest report, written to `file`.
void add_browser_window_commands(CommandTable& table, std::filesystem::path file);

}  // namespace orveli
