#pragma once
// Runs a helper that opens something for the user (xdg-open) and hears how it went: most
// openers end once the program they chose has started, and their exit status says
// whether they found one.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace orveli::platform {

// How long an opener is given to report; one still running then has started something
// that stays (a generic opener waits for the program it ran), which counts as opened.
inline constexpr std::chrono::milliseconds kOpenerReportTime{5000};

// Starts `args` (the first is the program's path) with no input or output and waits up to
// `report` for it to end. nullopt when it ended with status 0 or is still running; a
// sentence when it could not start, ended with another status or was killed. A program
// still running is reaped once it ends.
std::optional<std::string> run_opener(const std::vector<std::string>& args,
                                      std::chrono::milliseconds report = kOpenerReportTime);

}  // namespace orveli::platform
