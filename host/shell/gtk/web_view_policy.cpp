#include "shell/gtk/web_view_policy.h"

#include <gio/gio.h>

#include <string>

#include "shell/gtk/app_scheme.h"

namespace orveli::gtk {

namespace {

bool is_web_address(std::string_view uri) {
  std::string text(uri);
  g_autoptr(GUri) parsed = g_uri_parse(text.c_str(), G_URI_FLAGS_NONE, nullptr);
  if (!parsed || !g_uri_get_host(parsed) || !*g_uri_get_host(parsed)) return false;
  const char* scheme = g_uri_get_scheme(parsed);
  return g_ascii_strcasecmp(scheme, "http") == 0 || g_ascii_strcasecmp(scheme, "https") == 0;
}

void open_in_browser(const char* uri) {
  // Asynchronous: finding and starting the browser must not stall the window.
  g_app_info_launch_default_for_uri_async(uri, nullptr, nullptr, nullptr, nullptr);
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
    return FALSE;  // responses: WebKit's own handling
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const bool new_window = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;
  // A click on a link, or a window opened from the user's gesture; never a redirect, a
  // refresh or a location set by script on its own.
  const bool by_user = webkit_navigation_action_is_user_gesture(action) &&
                       (new_window || webkit_navigation_action_get_navigation_type(action) ==
                                          WEBKIT_NAVIGATION_TYPE_LINK_CLICKED);
  switch (judge_navigation(uri ? uri : "", new_window, by_user)) {
    case NavigationVerdict::Allow:
      webkit_policy_decision_use(decision);
      break;
    case NavigationVerdict::OpenInBrowser:
      open_in_browser(uri);
      webkit_policy_decision_ignore(decision);
      break;
    case NavigationVerdict::Refuse:
      webkit_policy_decision_ignore(decision);
      break;
  }
  return TRUE;
}

GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) {
  return nullptr;  // never a second window
}

gboolean on_context_menu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*, gpointer) {
  return TRUE;  // the page draws its own menus
}

gboolean on_script_dialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer) {
  // No native message boxes: alert is dropped, confirm and prompt answer "cancel".
  if (webkit_script_dialog_get_dialog_type(dialog) == WEBKIT_SCRIPT_DIALOG_CONFIRM ||
      webkit_script_dialog_get_dialog_type(dialog) == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM)
    webkit_script_dialog_confirm_set_confirmed(dialog, FALSE);
  return TRUE;
}

gboolean on_file_chooser(WebKitWebView*, WebKitFileChooserRequest* request, gpointer) {
  webkit_file_chooser_request_cancel(request);  // files are picked in the page's own browser
  return TRUE;
}

gboolean on_permission(WebKitWebView*, WebKitPermissionRequest* request, gpointer) {
  webkit_permission_request_deny(request);
  return TRUE;
}

gboolean on_print(WebKitWebView*, WebKitPrintOperation*, gpointer) {
  return TRUE;  // no native print dialog
}

}  // namespace

NavigationVerdict judge_navigation(std::string_view uri, bool new_window, bool by_user) {
  if (is_web_address(uri)) return by_user ? NavigationVerdict::OpenInBrowser : NavigationVerdict::Refuse;
  if (!new_window && is_app_uri(uri)) return NavigationVerdict::Allow;
  return NavigationVerdict::Refuse;
}

void confine_web_view(WebKitWebView* view) {
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
  g_signal_connect(view, "create", G_CALLBACK(on_create), nullptr);
  g_signal_connect(view, "context-menu", G_CALLBACK(on_context_menu), nullptr);
  g_signal_connect(view, "script-dialog", G_CALLBACK(on_script_dialog), nullptr);
  g_signal_connect(view, "run-file-chooser", G_CALLBACK(on_file_chooser), nullptr);
  g_signal_connect(view, "permission-request", G_CALLBACK(on_permission), nullptr);
  g_signal_connect(view, "print", G_CALLBACK(on_print), nullptr);
}

}  // namespace orveli::gtk
