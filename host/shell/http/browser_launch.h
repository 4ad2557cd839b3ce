#pragma once
// Opens the page in the system's Chromium-based browser as an app window (--app=), with
// a profile folder of the program's own so that the user's browsing profile is untouched.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orveli {

// The first Chromium-based browser found: on the PATH, and on Windows also in the usual
// installation folders. nullopt when there is none.
std::optional<std::string> find_app_browser();

// The browser's profile folder: <user data folder>/com.corvane.orveli/browser-profile.
std::optional<std::string> app_browser_profile();

// The browser's argument vector (after the program itself).
std::vector<std::string> app_browser_arguments(const std::string& address, const std::string& profile);

// Called from a watcher thread when the started browser process ends, with how long it ran.
using BrowserEnded = std::function<void(std::chrono::steady_clock::duration ran)>;

// Starts the browser without a shell and without waiting for it; `ended` (if given) hears
// when the process ends; `extra` arguments follow the usual ones (the window's placement).
// False with a sentence in `error` when it cannot be started.
bool open_in_app_browser(const std::string& browser, const std::string& address, std::string& error,
                         BrowserEnded ended = {}, const std::vector<std::string>& extra = {});

// A browser that ends this quickly handed the window to an instance that was already
// running with the same profile; its end says nothing about the page.
constexpr std::chrono::seconds kBrowserHandOverTime{3};

}  // namespace orveli
