#pragma once
// The page the browser is started on. A browser's command line can be read by every user
// of the machine, so it never carries the session token: the browser opens a small file,
// readable by the user alone, that sends it on to the shell with a one-time launch code;
// the shell trades that code, once and within a short time, for the token.
#include <filesystem>
#include <optional>
#include <string>

namespace orveli {

// The folder for launch pages, created readable by the user alone: on Linux
// $XDG_RUNTIME_DIR/com.corvane.orveli (else <data folder>/com.corvane.orveli/launch), on
// Windows %LOCALAPPDATA%\com.corvane.orveli\launch. nullopt with a sentence in `error`
// when there is none or it is not private.
std::optional<std::filesystem::path> launch_page_folder(std::string& error);

// The text of a launch page that sends the browser to `target` (an http address of
// characters that need no escaping in HTML).
std::string launch_page_html(const std::string& target);

// Writes a launch page for `target` under a fresh random name in `folder`, never over an
// existing file. The file's path, or nullopt with a sentence in `error`.
std::optional<std::filesystem::path> write_launch_page(const std::filesystem::path& folder, const std::string& target,
                                                       std::string& error);

// file:///... for an absolute path, its bytes percent-encoded where a URL needs it.
std::string file_url(const std::filesystem::path& path);

}  // namespace orveli
