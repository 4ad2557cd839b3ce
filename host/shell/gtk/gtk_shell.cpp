// The desktop window on Linux: one GTK window filled by a WebKitGTK web view that shows
// the page from orveli://app/ and carries the command bridge over the same scheme.
#include "shell/gtk/gtk_shell.h"

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>

#include "lib/app_identity.h"
#include "lib/app_state.h"
#include "lib/assets.h"
#include "lib/bridge.h"
#include "lib/command_table.h"
#include "lib/launch_files.h"
#include "lib/path_registration.h"
#include "lib/system_fonts_script.h"
#include "shell/gtk/app_scheme.h"
#include "shell/gtk/bulk_road.h"
#include "shell/gtk/gobject_owner.h"
#include "shell/gtk/main_thread.h"
#include "shell/gtk/system_fonts.h"
#include "shell/gtk/web_view_policy.h"
#include "shell/gtk/window_state.h"

namespace orveli {

namespace {

using gtk::Owned;

constexpr const char* kBackground = "#04091C";
constexpr double kMaxZoom = 10.0;
// A page that has not taken up a close request for this long runs no script any more (it
// hangs): a further close request then closes the window.
constexpr gint64 kUnresponsivePage = 10 * G_USEC_PER_SEC;
// Hands a close request to the page, which asks about unsaved documents and calls shell_close
// once the window may go; "absent" while no page is running that can be asked.
constexpr const char* kCloseRequestScript =
    "typeof window.__orveliCloseRequest === 'function' ? (window.__orveliCloseRequest(), 'asked') : 'absent'";

bool env_flag(const char* name) {
  const char* value = std::getenv(name);
  return value && std::string_view(value) == "1";
}

std::string user_folder(const char* base) {
  g_autofree char* path = g_build_filename(base, kAppIdentifier, nullptr);
  return path;
}

// `window.__orveliDispatch({channel, message})`, guarded for a page that has not set up
// its dispatcher (it does so with its first channel).
std::string dispatch_script(uint32_t channel, const Json& message) {
  Json packet = Json::object();
  packet["channel"] = channel;
  packet["message"] = message;
  return "window.__orveliDispatch && window.__orveliDispatch(" +
         packet.dump(-1, ' ', false, Json::error_handler_t::replace) + ");";
}

class GtkShell {
 public:
  explicit GtkShell(const std::vector<std::string>& files);
  ~GtkShell();
  GtkShell(const GtkShell&) = delete;
  GtkShell& operator=(const GtkShell&) = delete;

  int run();
  // Files from a later start of the program: they join the page's queue and the window
  // comes to the front.
  void take_over(const std::vector<std::string>& files);

 private:
  void add_shell_commands(CommandTable& table);
  void create_window();
  void send_progress(uint32_t channel, const Json& message);
  void close_window();
  void close_now();
  void ask_page_to_close();
  void run_page_script();

  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);
  static void on_close_asked(GObject* view, GAsyncResult* result, gpointer self);
  static void on_destroy(GtkWidget*, gpointer self);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  static gboolean on_web_process_gone(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer self);
  static gboolean on_stop_signal(gpointer self);

  // Declaration order is teardown order in reverse: the queue outlives the bridge,
  // whose worker threads post replies to it until they are joined.
  gtk::MainThreadQueue queue_;
  AppState state_;
  LaunchInbox inbox_;
  std::unique_ptr<Bridge> bridge_;
  std::unique_ptr<gtk::AppScheme> scheme_;
  std::unique_ptr<gtk::BulkRoad> bulk_;
  gtk::WindowStateKeeper keeper_;
  Owned<WebKitWebContext> context_;
  GtkWidget* window_ = nullptr;   // owned by GTK until destroyed
  WebKitWebView* view_ = nullptr; // owned by the window
  bool trace_ = env_flag("ORVELI_TRACE_COMMANDS");
  std::string page_script_;       // ORVELI_PAGE_SCRIPT: a page script whose result is printed
  std::string start_script_;      // ORVELI_START_SCRIPT: a script run at document start (benchmark)
  int exit_code_ = 0;
  gint64 last_crash_ = 0;
  // Set once the window may close without asking the page (the page agreed, or is gone).
  bool close_agreed_ = false;
  // When the close request now on its way to the page was handed over; 0 when none is.
  gint64 close_asked_at_ = 0;
  guint signal_sources_[3] = {0, 0, 0};
};

std::string script_file(const char* variable) {
  const char* file = std::getenv(variable);
  if (!file) return {};
  g_autofree char* text = nullptr;
  g_autoptr(GError) error = nullptr;
  if (!g_file_get_contents(file, &text, nullptr, &error))
    throw std::runtime_error(std::string("cannot read the script of ") + variable + ": " + error->message);
  return text;
}

GtkShell::GtkShell(const std::vector<std::string>& files) {
  inbox_.add(files);
  page_script_ = script_file("ORVELI_PAGE_SCRIPT");
  start_script_ = script_file("ORVELI_START_SCRIPT");
  // 1. The bridge and its command table, with the window's own operations.
  CommandTable table = build_command_table();
  add_shell_commands(table);
  add_launch_commands(table, inbox_);
  bridge_ = std::make_unique<Bridge>(state_, std::move(table),
                                     [this](uint32_t channel, const Json& message) { send_progress(channel, message); });
  scheme_ = std::make_unique<gtk::AppScheme>(*bridge_, queue_, AssetTable::embedded(), trace_);
  bulk_ = std::make_unique<gtk::BulkRoad>(*bridge_, queue_, trace_);
  // 2. The window, its saved state, the start page.
  create_window();
  // 3. The setup step, once, on the main thread, after the window exists.
  register_on_path();
}

GtkShell::~GtkShell() {
  for (guint source : signal_sources_)
    if (source) g_source_remove(source);
  queue_.close();
  if (window_) gtk_widget_destroy(window_);
  // Joins the workers; their late replies fall into the closed queue.
  scheme_.reset();
  bridge_.reset();
  bulk_.reset();
}

void GtkShell::add_shell_commands(CommandTable& table) {
  table.add(Command{"shell_set_title", RunMode::Sync, ArgSource::JsonBody, {{"title", ArgType::Text}},
                    [this](CommandContext& context) {
                      if (window_) gtk_window_set_title(GTK_WINDOW(window_), context.args["title"].get<std::string>().c_str());
                      return CommandResult::null();
                    }});
  table.add(Command{"shell_close", RunMode::Sync, ArgSource::JsonBody, {},
                    [this](CommandContext&) {
                      // The page has asked its questions: the window closes without asking
                      // again, after the answer has gone out (the page's call resolves first).
                      queue_.post([this] { close_now(); });
                      return CommandResult::null();
                    }});
  table.add(Command{"shell_set_zoom", RunMode::Sync, ArgSource::JsonBody, {{"factor", ArgType::Number}},
                    [this](CommandContext& context) {
                      double factor = context.args["factor"].get<double>();
                      if (!(factor > 0 && factor <= kMaxZoom))
                        throw CommandFailure("The zoom factor must be greater than 0 and at most 10");
                      if (view_) webkit_web_view_set_zoom_level(view_, factor);
                      return CommandResult::null();
                    }});
}

void GtkShell::create_window() {
  std::string data_folder = user_folder(g_get_user_data_dir());
  std::string cache_folder = user_folder(g_get_user_cache_dir());
  // Local storage (the page's settings) lives in the data folder, so it survives restarts.
  Owned<WebKitWebsiteDataManager> data(webkit_website_data_manager_new(
      "base-data-directory", data_folder.c_str(), "base-cache-directory", cache_folder.c_str(), nullptr));
  context_ = Owned<WebKitWebContext>(webkit_web_context_new_with_website_data_manager(data.get()));
  webkit_web_context_set_sandbox_enabled(context_.get(), TRUE);
  webkit_web_context_set_cache_model(context_.get(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  scheme_->install(context_.get());
  // Without the extension (or with ORVELI_NO_BULK_ROAD=1, to compare) every byte takes the scheme.
  if (!env_flag("ORVELI_NO_BULK_ROAD") && !gtk::BulkRoad::load_extension(context_.get()))
    std::cerr << "Orveli: the page extension is not installed; large files move slowly\n";

  WebKitSettings* settings = webkit_settings_new_with_settings(
      "javascript-can-open-windows-automatically", FALSE, "enable-developer-extras", env_flag("ORVELI_DEVTOOLS"),
      "enable-back-forward-navigation-gestures", FALSE, "allow-file-access-from-file-urls", FALSE,
      "allow-universal-access-from-file-urls", FALSE, nullptr);
  Owned<WebKitUserContentManager> content(webkit_user_content_manager_new());
  // The installed font families, before the page's first style (see system_fonts_script.h).
  std::string fonts = system_fonts_script(gtk::installed_font_families());
  WebKitUserScript* fonts_script = webkit_user_script_new(fonts.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                          WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content.get(), fonts_script);
  webkit_user_script_unref(fonts_script);
  if (!start_script_.empty()) {
    WebKitUserScript* script = webkit_user_script_new(start_script_.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content.get(), script);
    webkit_user_script_unref(script);
  }
  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_.get(), "settings", settings,
                                       "user-content-manager", content.get(), nullptr));
  g_object_unref(settings);
  GdkRGBA background;
  gdk_rgba_parse(&background, kBackground);
  webkit_web_view_set_background_color(view_, &background);
  gtk::confine_web_view(view_);
  scheme_->set_web_view(view_);
  bulk_->set_web_view(view_);
  g_signal_connect(view_, "load-changed", G_CALLBACK(&GtkShell::on_load_changed), this);
  g_signal_connect(view_, "web-process-terminated", G_CALLBACK(&GtkShell::on_web_process_gone), this);

  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* window = GTK_WINDOW(window_);
  gtk_window_set_title(window, kProductName);
  gtk_window_set_resizable(window, TRUE);
  GdkGeometry minimum{};
  minimum.min_width = gtk::kMinimumWidth;
  minimum.min_height = gtk::kMinimumHeight;
  gtk_window_set_geometry_hints(window, nullptr, &minimum, GDK_HINT_MIN_SIZE);
  Owned<GtkCssProvider> css(gtk_css_provider_new());
  std::string rule = std::string("window { background-color: ") + kBackground + "; }";
  gtk_css_provider_load_from_data(css.get(), rule.c_str(), -1, nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(window_), GTK_STYLE_PROVIDER(css.get()),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
  g_signal_connect(window_, "delete-event", G_CALLBACK(&GtkShell::on_delete), this);
  g_signal_connect(window_, "destroy", G_CALLBACK(&GtkShell::on_destroy), this);

  keeper_.restore(window);
  // The saved "visible" flag is kept but not obeyed: this is the program's only window,
  // and a hidden one could never be brought back.
  gtk_widget_show_all(window_);
  gtk_widget_grab_focus(GTK_WIDGET(view_));
  webkit_web_view_load_uri(view_, gtk::kStartUri);

  // A session ending or Ctrl+C in a terminal is a close request like the window manager's:
  // the page asks about unsaved documents first, and the state is saved on the way out.
  int signals[] = {SIGTERM, SIGINT, SIGHUP};
  for (int i = 0; i < 3; ++i) signal_sources_[i] = g_unix_signal_add(signals[i], &GtkShell::on_stop_signal, this);
}

void GtkShell::send_progress(uint32_t channel, const Json& message) {
  queue_.post([this, script = dispatch_script(channel, message)] {
    if (view_) webkit_web_view_evaluate_javascript(view_, script.c_str(), gssize(script.size()), nullptr, nullptr,
                                                   nullptr, nullptr, nullptr);
  });
}

// A close request as the window manager makes it: the page is asked first (see on_delete).
void GtkShell::close_window() {
  if (window_) gtk_window_close(GTK_WINDOW(window_));
}

// Closes the window without asking the page.
void GtkShell::close_now() {
  close_agreed_ = true;
  close_window();
}

// Every close request (the close button, Alt+F4, the window manager, a stop signal) goes to
// the page, which decides: it asks about unsaved documents, and closes the window through
// shell_close only after Save or Don't save. Cancel leaves everything as it was.
gboolean GtkShell::on_delete(GtkWidget*, GdkEvent*, gpointer data) {
  auto* self = static_cast<GtkShell*>(data);
  if (self->close_agreed_ || !self->view_) {
    self->keeper_.save();
    return FALSE;  // go on and destroy the window
  }
  self->ask_page_to_close();
  return TRUE;
}

void GtkShell::ask_page_to_close() {
  gint64 now = g_get_monotonic_time();
  if (close_asked_at_ != 0) {
    // The page is still to take up the last request; a second one within the limit is that
    // same request (the page asks once).
    if (now - close_asked_at_ > kUnresponsivePage) {
      std::cerr << "Orveli: the page does not answer; the window closes\n";
      close_now();
    }
    return;
  }
  close_asked_at_ = now;
  webkit_web_view_evaluate_javascript(view_, kCloseRequestScript, -1, nullptr, nullptr, nullptr, &GtkShell::on_close_asked, this);
}

void GtkShell::on_close_asked(GObject* view, GAsyncResult* result, gpointer data) {
  auto* self = static_cast<GtkShell*>(data);
  self->close_asked_at_ = 0;
  g_autoptr(GError) error = nullptr;
  Owned<JSCValue> value(webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error));
  // A page that cannot be asked (none loaded yet, a crashed one) holds no unsaved text.
  bool asked = false;
  if (value && jsc_value_is_string(value.get())) {
    g_autofree char* answer = jsc_value_to_string(value.get());
    asked = answer && std::string_view(answer) == "asked";
  }
  if (!asked) self->close_now();
}

void GtkShell::on_destroy(GtkWidget*, gpointer data) {
  auto* self = static_cast<GtkShell*>(data);
  self->window_ = nullptr;
  self->view_ = nullptr;
  self->scheme_->set_web_view(nullptr);
  self->bulk_->set_web_view(nullptr);
  if (gtk_main_level() > 0) gtk_main_quit();
}

gboolean GtkShell::on_stop_signal(gpointer data) {
  static_cast<GtkShell*>(data)->close_window();
  return G_SOURCE_CONTINUE;
}

void GtkShell::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  auto* self = static_cast<GtkShell*>(data);
  if (event == WEBKIT_LOAD_FINISHED && !self->page_script_.empty()) self->run_page_script();
}

// A crashed page is loaded again (its unsaved text is gone either way), but not in a loop.
gboolean GtkShell::on_web_process_gone(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer data) {
  auto* self = static_cast<GtkShell*>(data);
  std::cerr << "Orveli: the page stopped ("
            << (reason == WEBKIT_WEB_PROCESS_CRASHED ? "crashed" : reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT
                                                                     ? "out of memory"
                                                                     : "ended")
            << ")\n";
  gint64 now = g_get_monotonic_time();
  if (reason != WEBKIT_WEB_PROCESS_TERMINATED_BY_API && now - self->last_crash_ > 10 * G_USEC_PER_SEC) {
    self->last_crash_ = now;
    webkit_web_view_load_uri(view, gtk::kStartUri);
  }
  return FALSE;
}

// Page-script mode (benchmarks, the smoke test): runs the script as the body of an async
// function in the loaded page, prints its result as one JSON line and closes the window.
void GtkShell::run_page_script() {
  std::string script = std::exchange(page_script_, std::string());
  webkit_web_view_call_async_javascript_function(
      view_, script.c_str(), gssize(script.size()), nullptr, nullptr, "orveli://app/page-script.js", nullptr,
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        auto* self = static_cast<GtkShell*>(data);
        g_autoptr(GError) error = nullptr;
        Owned<JSCValue> value(webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error));
        if (!value) {
          std::cerr << "page script failed: " << (error ? error->message : "no result") << '\n';
          self->exit_code_ = 1;
        } else {
          g_autofree char* json = jsc_value_to_json(value.get(), 0);
          std::printf("%s\n", json ? json : "null");
          std::fflush(stdout);
        }
        self->close_now();
      },
      this);
}

void GtkShell::take_over(const std::vector<std::string>& files) {
  inbox_.add(files);
  if (window_) gtk_window_present(GTK_WINDOW(window_));
}

int GtkShell::run() {
  gtk_main();
  queue_.close();
  return exit_code_;
}

// Machines without a GPU render node (virtual machines, remote and virtual X servers)
// get a blank page from WebKit's DMA-BUF renderer; they are given the shared-memory one.
// A value the user set is left alone.
void choose_renderer() {
  if (g_getenv("WEBKIT_DISABLE_DMABUF_RENDERER")) return;
  g_autoptr(GDir) devices = g_dir_open("/dev/dri", 0, nullptr);
  if (devices)
    while (const char* name = g_dir_read_name(devices))
      if (g_str_has_prefix(name, "renderD")) return;
  g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);
}

// One window per user session, through the session bus: the first start owns the
// program's name there, and a later one sends it its files (or only asks it to show
// itself) and ends. Without a session bus every start has its own window. Page-script
// runs (tests, benchmarks) always do.
class SessionInstance {
 public:
  SessionInstance() {
    if (std::getenv("ORVELI_PAGE_SCRIPT")) return;
    app_ = Owned<GApplication>(g_application_new(kAppIdentifier, G_APPLICATION_HANDLES_OPEN));
    g_autoptr(GError) error = nullptr;
    if (!g_application_register(app_.get(), nullptr, &error)) app_ = {};
  }

  bool is_remote() const { return app_ && g_application_get_is_remote(app_.get()); }

  void hand_over(const std::vector<std::string>& files) {
    if (files.empty()) {
      g_application_activate(app_.get());
    } else {
      std::vector<GFile*> handles;
      for (const std::string& file : files) handles.push_back(g_file_new_for_path(file.c_str()));
      g_application_open(app_.get(), handles.data(), gint(handles.size()), "");
      for (GFile* handle : handles) g_object_unref(handle);
    }
    // The calls leave asynchronously: they must be on the bus before the process ends.
    if (GDBusConnection* bus = g_application_get_dbus_connection(app_.get())) g_dbus_connection_flush_sync(bus, nullptr, nullptr);
  }

  void serve(GtkShell& shell) {
    if (!app_) return;
    g_signal_connect(app_.get(), "activate", G_CALLBACK(+[](GApplication*, gpointer data) {
                       static_cast<GtkShell*>(data)->take_over({});
                     }),
                     &shell);
    g_signal_connect(app_.get(), "open", G_CALLBACK(+[](GApplication*, GFile** handles, gint count, gchar*, gpointer data) {
                       std::vector<std::string> files;
                       for (gint i = 0; i < count; ++i) {
                         g_autofree char* path = g_file_get_path(handles[i]);
                         if (path) files.emplace_back(path);
                       }
                       static_cast<GtkShell*>(data)->take_over(files);
                     }),
                     &shell);
  }

  void stop_serving(GtkShell& shell) {
    if (app_) g_signal_handlers_disconnect_by_data(app_.get(), &shell);
  }

 private:
  Owned<GApplication> app_;
};

}  // namespace

int run_gtk_shell(int argc, char** argv, const std::vector<std::string>& files) {
  choose_renderer();
  // The window's class and icon name match the desktop entry (scripts/install-desktop-entry.sh).
  g_set_prgname(kAppIdentifier);
  // Without a display there is no window to show: the caller reports the failed start.
  if (!gtk_init_check(&argc, &argv)) throw std::runtime_error("cannot open the display");
  gtk_window_set_default_icon_name(kAppIdentifier);
  SessionInstance instance;
  if (instance.is_remote()) {
    instance.hand_over(files);
    return 0;
  }
  GtkShell shell(files);
  instance.serve(shell);
  int status = shell.run();
  instance.stop_serving(shell);
  return status;
}

}  // namespace orveli

extern "C" __attribute__((visibility("default"))) int orveli_run_window(int argc, char** argv,
                                                                        const std::vector<std::string>& files) {
  return orveli::run_gtk_shell(argc, argv, files);
}
