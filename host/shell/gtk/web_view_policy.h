#pragma once
// Keeps the page at home: navigation to anything but the program's own origin is refused,
// no second window is ever made, web links the user clicks go to the system's browser, and the web
// view shows no native menu, dialog or file chooser of its own.
#include <webkit2/webkit2.h>

#include <string_view>

namespace orveli::gtk {

enum class NavigationVerdict { Allow, OpenInBrowser, Refuse };

// What to do with a navigation to `uri`; `new_window` for window.open and target=_blank;
// `by_user` when it comes from the user's click on a link (a new window: from any user
// gesture). A web address goes to the system's browser only by the user's hand: a page
// that sets location, refreshes or loops launches nothing.
NavigationVerdict judge_navigation(std::string_view uri, bool new_window, bool by_user);

// Connects the handlers that enforce the rules above.
void confine_web_view(WebKitWebView* view);

}  // namespace orveli::gtk
