#pragma once
// The window-state keeper: the main window's size, position (with the un-maximised
// position to return to), and its maximised, visible, decorated and full-screen flags,
// kept per window label in ".window-state.json" of the program's configuration folder.
// Written when the program ends, applied when the window is created.
#include <gtk/gtk.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orveli::gtk {

inline constexpr const char* kMainWindowLabel = "main";
inline constexpr int kDefaultWidth = 1280;
inline constexpr int kDefaultHeight = 840;
inline constexpr int kMinimumWidth = 640;
inline constexpr int kMinimumHeight = 400;

struct WindowState {
  int width = kDefaultWidth;   // inner size when neither maximised nor full-screen
  int height = kDefaultHeight;
  bool has_position = false;   // false: let the window manager place the window
  int x = 0;                   // position when the program ended
  int y = 0;
  int prev_x = 0;              // un-maximised position to return to
  int prev_y = 0;
  bool maximized = false;
  bool visible = true;
  bool decorated = true;
  bool fullscreen = false;
};

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
};

// "<configuration folder>/com.corvane.orveli/.window-state.json".
std::string window_state_path();

// The state of `label` in the file's text; defaults for a missing label or a file that
// is not a JSON object. Members that are missing or out of range keep their defaults;
// sizes are raised to the minimum.
WindowState parse_window_state(std::string_view text, std::string_view label);

// The file's text with `label` set to `state`; other labels of `previous` are kept.
std::string window_state_text(const WindowState& state, std::string_view label, std::string_view previous);

// Whether a window at this place shows enough of itself on one of the monitors to be
// found and dragged (at least 48 × 48 pixels, or all of it when smaller).
bool placement_visible(const Rect& window, const std::vector<Rect>& monitors);

// Follows one GtkWindow: remembers its un-maximised geometry as it changes, applies a
// saved state before the window is shown, and captures the state to save at the end.
class WindowStateKeeper {
 public:
  explicit WindowStateKeeper(std::string path = window_state_path());
  WindowStateKeeper(const WindowStateKeeper&) = delete;
  WindowStateKeeper& operator=(const WindowStateKeeper&) = delete;

  // Reads the file (defaults when missing or damaged) and applies it to `window`, which
  // must not be shown yet; then follows its changes.
  void restore(GtkWindow* window);
  // Captures the window's current state and writes the file; false when it cannot be
  // written (the reason goes to the standard error stream).
  bool save();
  const WindowState& state() const { return state_; }

 private:
  static gboolean on_configure(GtkWidget* widget, GdkEvent* event, gpointer self);
  static gboolean on_window_state(GtkWidget* widget, GdkEventWindowState* event, gpointer self);
  void remember_normal_geometry();
  void capture();

  struct Geometry {
    int x, y, width, height;
  };

  std::string path_;
  GtkWindow* window_ = nullptr;  // owned by GTK; cleared when it is destroyed
  WindowState state_;
  // The normal geometry recorded before the latest one: the window manager may send the
  // maximised size a moment before it reports the window as maximised.
  std::optional<Geometry> earlier_;
};

}  // namespace orveli::gtk
