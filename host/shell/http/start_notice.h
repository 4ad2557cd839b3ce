#pragma once
// What the desktop program without a native window tells the user itself. On Windows it
// has no console to write to, so a problem at start goes to a message box.
#include <string>

namespace orveli {

// Shows `text` under the product's name: a message box on Windows (and the standard
// error stream everywhere). Returns when the user has read it.
void show_start_notice(const std::string& text);

// Brings the browser window that shows the page to the front, if one can be found.
void bring_page_window_to_front();

}  // namespace orveli
