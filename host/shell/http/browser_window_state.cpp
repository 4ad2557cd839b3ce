/*
 * Carries a window's placement between the page's JSON report, a small file and the browser's
 * command line. Reports and stored files go through the same check, so both obey one set of ranges
 * and the minimum size. The file is one object with the placement under "main", and a write
 * replaces it by renaming a finished neighbour over it. The registered command holds a lock while
 * it writes; reading takes none.
 */
#include "shell/http/browser_window_state.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <fstream>
#include <mutex>
#include <sstream>
#include <system_error>

#include "lib/app_identity.h"

namespace orveli {

namespace fs = std::filesystem;

namespace {

constexpr int kMinimumWidth = 640;
constexpr int kMinimumHeight = 400;
constexpr int kLargest = 100000;  // no screen is wider; a larger figure is a damaged report
constexpr const char* kLabel = "main";

// The range is tested on the double, before the cast, because converting a double that does not
// fit an int is undefined. Writing the test as a negated "inside" also turns NaN away. Fractions
// are cut toward zero: 812.7 gives 812.
std::optional<int> whole(const Json& json, const char* name, int low, int high) {
  auto member = json.find(name);
  if (member == json.end() || !member->is_number()) return std::nullopt;
  double value = member->get<double>();
  if (!(value >= low && value <= high)) return std::nullopt;
  return int(value);
}

}  // namespace

std::optional<fs::path> browser_window_state_path() {
  fs::path base;
#if defined(_WIN32)
  const wchar_t* roaming = _wgetenv(L"APPDATA");
  if (!roaming || !*roaming) return std::nullopt;
  base = fs::path(roaming);
#else
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  // A relative XDG_CONFIG_HOME is passed over in favour of HOME, so the path does not depend on
  // the working directory.
  if (config && *config == '/') base = config;
  else if (home && *home == '/') base = fs::path(home) / ".config";
  else return std::nullopt;
#endif
  return base / kAppIdentifier / ".window-state.json";
}

std::optional<BrowserWindowState> browser_window_state_from(const Json& json) {
  if (!json.is_object()) return std::nullopt;
  // Positions may be negative, as on a screen to the left of the main one; sizes start at 1.
  auto x = whole(json, "x", -kLargest, kLargest), y = whole(json, "y", -kLargest, kLargest);
  auto width = whole(json, "width", 1, kLargest), height = whole(json, "height", 1, kLargest);
  if (!x || !y || !width || !height) return std::nullopt;
  BrowserWindowState state;
  state.x = *x;
  state.y = *y;
  // Small sizes are raised, not refused: 300 × 200 becomes 640 × 400, while a width of 0 has
  // already failed above.
  state.width = std::max(*width, kMinimumWidth);
  state.height = std::max(*height, kMinimumHeight);
  // A flag that is absent or not a boolean counts as false, so unlike the four numbers it cannot
  // make the report fail.
  auto flag = [&](const char* name) {
    auto member = json.find(name);
    return member != json.end() && member->is_boolean() && member->get<bool>();
  };
  state.maximized = flag("maximized");
  state.fullscreen = flag("fullscreen");
  return state;
}

Json browser_window_state_json(const BrowserWindowState& state) {
  return Json{{"x", state.x},           {"y", state.y},
              {"width", state.width},   {"height", state.height},
              {"maximized", state.maximized}, {"fullscreen", state.fullscreen}};
}

std::optional<BrowserWindowState> read_browser_window_state(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions switched off, broken text yields a discarded value, which is no object and so
  // ends as nullopt on the next line.
  Json json = Json::parse(text.str(), nullptr, false);
  if (!json.is_object() || !json.contains(kLabel)) return std::nullopt;
  return browser_window_state_from(json[kLabel]);
}

bool write_browser_window_state(const fs::path& file, const BrowserWindowState& state) {
  std::error_code ec;
  // The error is not looked at here: if the folder is missing after this, opening the stream fails
  // and the flush below reports it.
  fs::create_directories(file.parent_path(), ec);
  fs::path partial = file;
  partial += ".partial";
  {
    // The inner block closes the stream before the rename, since Windows does not normally rename
    // a file that is still open.
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out << Json{{kLabel, browser_window_state_json(state)}}.dump(2);
    if (!out.flush()) return false;
  }
  fs::rename(partial, file, ec);
  if (!ec) return true;
  // This call overwrites `ec`, so the rename's result has to be tested before it.
  fs::remove(partial, ec);
  return false;
}

std::vector<std::string> browser_window_arguments(const BrowserWindowState& state) {
  std::vector<std::string> args{"--window-position=" + std::to_string(state.x) + "," + std::to_string(state.y),
                                "--window-size=" + std::to_string(state.width) + "," + std::to_string(state.height)};
  if (state.maximized) args.push_back("--start-maximized");
  if (state.fullscreen) args.push_back("--start-fullscreen");
  return args;
}

void add_browser_window_commands(CommandTable& table, fs::path file) {
  // A mutex can be neither copied nor moved; through the shared pointer, copies of the handler
  // still use one lock.
  auto lock = std::make_shared<std::mutex>();
  table.add(Command{"shell_window_state", RunMode::Sync, ArgSource::JsonBody, {{"x", ArgType::Number}, {"y", ArgType::Number},
                    {"width", ArgType::Number}, {"height", ArgType::Number}, {"maximized", ArgType::Bool}},
                    [file = std::move(file), lock](CommandContext& context) {
                      auto state = browser_window_state_from(context.args);
                      if (!state) throw CommandFailure("The window's place is out of range");
                      // Every write uses the same ".partial" name, so two reports at once could
                      // mix their text in it without this lock.
                      std::lock_guard guard(*lock);
                      if (!write_browser_window_state(file, *state))
                        throw CommandFailure("Cannot store the window's place in " + file.string());
                      return CommandResult::null();
                    }});
}

}  // namespace orveli
