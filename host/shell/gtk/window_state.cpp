/*
 * Turns the window's geometry and flags into a JSON record and back, and keeps that record current
 * while the window lives. restore() reads the file, applies it and then connects two event
 * handlers, which pass the normal geometry to state_ through remember_normal_geometry(). save()
 * lets capture() add the flags and the final position, then merges the record into the file's
 * present text. Once the window is destroyed window_ is null, and save() writes what state_ last
 * held.
 */
#include "shell/gtk/window_state.h"

#include <glib.h>

#include <algorithm>
#include <iostream>

#include "lib/app_identity.h"
#include "lib/json.h"
#include "shell/gtk/gobject_owner.h"

namespace orveli::gtk {

namespace {

// Coordinates beyond this are damage, not a desktop.
constexpr int kMaxCoordinate = 1 << 20;
constexpr int kMaxSize = 1 << 15;
constexpr int kMinVisible = 48;

// The value is read as int64_t so that the range check comes before the narrowing: 5000000000 is
// refused rather than cut down to some other int. A fraction or a string counts as missing.
std::optional<int> whole_number(const Json& record, const char* name, int low, int high) {
  auto it = record.find(name);
  if (it == record.end() || !it->is_number_integer()) return std::nullopt;
  auto value = it->get<int64_t>();
  if (value < low || value > high) return std::nullopt;
  return int(value);
}

void read_flag(const Json& record, const char* name, bool& flag) {
  auto it = record.find(name);
  if (it != record.end() && it->is_boolean()) flag = it->get<bool>();
}

// Parsing with exceptions off gives a discarded value for damaged text; that is no object, so
// callers get an empty one and need no error path.
Json parse_object(std::string_view text) {
  Json root = Json::parse(text.begin(), text.end(), nullptr, false);
  return root.is_object() ? root : Json::object();
}

}  // namespace

std::string window_state_path() {
  g_autofree char* path = g_build_filename(g_get_user_config_dir(), kAppIdentifier, ".window-state.json", nullptr);
  return path;
}

WindowState parse_window_state(std::string_view text, std::string_view label) {
  WindowState state;
  Json root = parse_object(text);
  auto it = root.find(std::string(label));
  if (it == root.end() || !it->is_object()) return state;
  const Json& record = *it;
  auto width = whole_number(record, "width", 1, kMaxSize);
  auto height = whole_number(record, "height", 1, kMaxSize);
  // Width and height count only as a pair: 300 × 900 becomes 640 × 900, but a width without a
  // height leaves 1280 × 840.
  if (width && height) {
    state.width = std::max(*width, kMinimumWidth);
    state.height = std::max(*height, kMinimumHeight);
  }
  auto x = whole_number(record, "x", -kMaxCoordinate, kMaxCoordinate);
  auto y = whole_number(record, "y", -kMaxCoordinate, kMaxCoordinate);
  if (x && y) {
    state.has_position = true;
    state.x = *x;
    state.y = *y;
    auto prev_x = whole_number(record, "prev_x", -kMaxCoordinate, kMaxCoordinate);
    auto prev_y = whole_number(record, "prev_y", -kMaxCoordinate, kMaxCoordinate);
    // The place to return to is also taken as a pair; if either half is missing, both come from x
    // and y, never one from each.
    state.prev_x = prev_x && prev_y ? *prev_x : *x;
    state.prev_y = prev_x && prev_y ? *prev_y : *y;
  }
  read_flag(record, "maximized", state.maximized);
  read_flag(record, "visible", state.visible);
  read_flag(record, "decorated", state.decorated);
  read_flag(record, "fullscreen", state.fullscreen);
  return state;
}

std::string window_state_text(const WindowState& state, std::string_view label, std::string_view previous) {
  Json root = parse_object(previous);
  Json record = Json::object();
  record["width"] = state.width;
  record["height"] = state.height;
  if (state.has_position) {
    record["x"] = state.x;
    record["y"] = state.y;
    record["prev_x"] = state.prev_x;
    record["prev_y"] = state.prev_y;
  }
  record["maximized"] = state.maximized;
  record["visible"] = state.visible;
  record["decorated"] = state.decorated;
  record["fullscreen"] = state.fullscreen;
  // Replaces the label's whole record, so members of the old one that are not written above are
  // dropped.
  root[std::string(label)] = std::move(record);
  return root.dump(2) + "\n";
}

bool placement_visible(const Rect& window, const std::vector<Rect>& monitors) {
  // The visible part must lie on one monitor; parts on two are not added up. With a monitor from 0
  // to 1920, a window 1280 wide at x = -1200 shows 80 pixels and passes, while at x = -1240 it
  // shows 40 and fails.
  int need_w = std::min(window.width, kMinVisible);
  int need_h = std::min(window.height, kMinVisible);
  for (const Rect& monitor : monitors) {
    // The edges are computed in 64 bits, so that x + width cannot overflow for any Rect.
    int64_t left = std::max<int64_t>(window.x, monitor.x);
    int64_t top = std::max<int64_t>(window.y, monitor.y);
    int64_t right = std::min<int64_t>(int64_t(window.x) + window.width, int64_t(monitor.x) + monitor.width);
    int64_t bottom = std::min<int64_t>(int64_t(window.y) + window.height, int64_t(monitor.y) + monitor.height);
    if (right - left >= need_w && bottom - top >= need_h) return true;
  }
  return false;
}

WindowStateKeeper::WindowStateKeeper(std::string path) : path_(std::move(path)) {}

namespace {

std::vector<Rect> monitor_rects(GtkWindow* window) {
  std::vector<Rect> rects;
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
  for (int i = 0, n = gdk_display_get_n_monitors(display); i < n; ++i) {
    GdkRectangle area;
    gdk_monitor_get_geometry(gdk_display_get_monitor(display, i), &area);
    rects.push_back({area.x, area.y, area.width, area.height});
  }
  return rects;
}

GdkWindowState gdk_state(GtkWindow* window) {
  GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
  // There is no GdkWindow before the widget is realised; the zero flags then read as a normal
  // window.
  return surface ? gdk_window_get_state(surface) : GdkWindowState(0);
}

bool is_normal(GdkWindowState flags) {
  return !(flags & (GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN | GDK_WINDOW_STATE_TILED));
}

}  // namespace

void WindowStateKeeper::restore(GtkWindow* window) {
  window_ = window;
  // The keeper does not own the window, so this is what stops later calls from using a dead
  // pointer. The keeper itself must outlive the window, since the handlers hold a plain `this`.
  g_signal_connect(window, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer self) {
                     static_cast<WindowStateKeeper*>(self)->window_ = nullptr;
                   }),
                   this);
  g_autofree char* text = nullptr;
  gsize length = 0;
  if (g_file_get_contents(path_.c_str(), &text, &length, nullptr)) {
    state_ = parse_window_state(std::string_view(text, length), kMainWindowLabel);
  }
  gtk_window_set_default_size(window, state_.width, state_.height);
  // Tests the un-maximised place, not x and y, which may be those of a maximised window.
  if (state_.has_position &&
      placement_visible({state_.prev_x, state_.prev_y, state_.width, state_.height}, monitor_rects(window))) {
    gtk_window_move(window, state_.prev_x, state_.prev_y);
  } else {
    // Forgets the rejected place, so that remember_normal_geometry() does not keep it as the
    // earlier geometry.
    state_.has_position = false;
    gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  }
  gtk_window_set_decorated(window, state_.decorated);
  // Comes after the size and the move, so that those remain the geometry to return to.
  if (state_.maximized) gtk_window_maximize(window);
  if (state_.fullscreen) gtk_window_fullscreen(window);
  g_signal_connect(window, "configure-event", G_CALLBACK(&WindowStateKeeper::on_configure), this);
  g_signal_connect(window, "window-state-event", G_CALLBACK(&WindowStateKeeper::on_window_state), this);
}

gboolean WindowStateKeeper::on_configure(GtkWidget*, GdkEvent*, gpointer self) {
  static_cast<WindowStateKeeper*>(self)->remember_normal_geometry();
  // FALSE lets GTK's own handling of the event go on.
  return FALSE;
}

gboolean WindowStateKeeper::on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer self) {
  auto* keeper = static_cast<WindowStateKeeper*>(self);
  // XOR with the changed bits gives the state before the event. If maximised is the only bit that
  // changed, taking it out of the new flags leaves a normal state, so the second branch sees just
  // the step from normal to not normal.
  if (is_normal(event->new_window_state)) {
    keeper->remember_normal_geometry();
  } else if (is_normal(GdkWindowState(event->new_window_state ^ event->changed_mask)) && keeper->earlier_ &&
             keeper->window_) {
    // Just maximised: if the last "normal" size is already the maximised one, go back
    // to the record before it.
    int width = 0, height = 0;
    gtk_window_get_size(keeper->window_, &width, &height);
    // Say the window was 1280 × 840 and a 1920 × 1040 configure event came before the maximised
    // flag: state_ now holds 1920 × 1040 and earlier_ 1280 × 840. The equal sizes reveal this, and
    // the earlier geometry is put back.
    if (width == keeper->state_.width && height == keeper->state_.height) {
      const Geometry& earlier = *keeper->earlier_;
      keeper->state_.prev_x = earlier.x;
      keeper->state_.prev_y = earlier.y;
      keeper->state_.width = earlier.width;
      keeper->state_.height = earlier.height;
    }
  }
  return FALSE;
}

// Keeps the size and place to return to; a maximised or full-screen window has neither.
void WindowStateKeeper::remember_normal_geometry() {
  if (!window_ || !is_normal(gdk_state(window_))) return;
  Geometry now{};
  gtk_window_get_size(window_, &now.width, &now.height);
  gtk_window_get_position(window_, &now.x, &now.y);
  now.width = std::max(now.width, kMinimumWidth);
  now.height = std::max(now.height, kMinimumHeight);
  Geometry last{state_.prev_x, state_.prev_y, state_.width, state_.height};
  // An event that repeats the same geometry must not push out the earlier one. Without a known
  // position, `last` would hold defaults or a rejected place, so it is not kept.
  if (state_.has_position && (last.x != now.x || last.y != now.y || last.width != now.width || last.height != now.height))
    earlier_ = last;
  state_.prev_x = now.x;
  state_.prev_y = now.y;
  state_.width = now.width;
  state_.height = now.height;
  state_.has_position = true;
}

void WindowStateKeeper::capture() {
  if (!window_) return;
  GdkWindowState flags = gdk_state(window_);
  state_.maximized = flags & GDK_WINDOW_STATE_MAXIMIZED;
  state_.fullscreen = flags & GDK_WINDOW_STATE_FULLSCREEN;
  state_.visible = gtk_widget_get_visible(GTK_WIDGET(window_));
  state_.decorated = gtk_window_get_decorated(window_);
  if (is_normal(flags)) remember_normal_geometry();
  // Taken in every state, maximised too, unlike prev_x and prev_y.
  gtk_window_get_position(window_, &state_.x, &state_.y);
  // Still unset when no normal geometry was ever recorded, as with a window maximised from the
  // start; the current place is then the only one to return to.
  if (!state_.has_position) {
    state_.prev_x = state_.x;
    state_.prev_y = state_.y;
    state_.has_position = true;
  }
}

bool WindowStateKeeper::save() {
  capture();
  g_autofree char* folder = g_path_get_dirname(path_.c_str());
  g_autofree char* previous = nullptr;
  gsize length = 0;
  // A missing or unreadable file counts as empty text, so the new file holds this label alone.
  if (!g_file_get_contents(path_.c_str(), &previous, &length, nullptr)) length = 0;
  std::string text = window_state_text(state_, kMainWindowLabel, std::string_view(previous ? previous : "", length));
  g_autoptr(GError) error = nullptr;
  // GLib writes a temporary file and renames it over the old one, so a failed write leaves the
  // previous state in place. When the folder cannot be made `error` stays null, and the message
  // comes from errno.
  if (g_mkdir_with_parents(folder, 0700) != 0 ||
      !g_file_set_contents(path_.c_str(), text.data(), gssize(text.size()), &error)) {
    std::cerr << "Orveli: could not save the window state: " << (error ? error->message : g_strerror(errno)) << '\n';
    return false;
  }
  return true;
}

}  // namespace orveli::gtk
