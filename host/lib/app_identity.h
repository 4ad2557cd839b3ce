#pragma once
// Fixed identity of the program, set at build time.

namespace orveli {
inline constexpr const char* kProductName = "Orveli";
inline constexpr const char* kVersion = "1.1.0";
// Names the per-user folders of the web view's data and the window-state file;
// changing it loses the user's settings.
inline constexpr const char* kAppIdentifier = "com.corvane.orveli";
inline constexpr const char* kDescription = "Orveli - a fast, professional, skinnable text and code editor";
inline constexpr const char* kStartFailure = "error while running Orveli";
}  // namespace orveli
