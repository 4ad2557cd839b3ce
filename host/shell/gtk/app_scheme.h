#pragma once
// The program's own URI scheme, orveli://app/: the page's files from the asset table,
// the generated host.js, and the command bridge (POST orveli://app/ipc/<name>).
// Only the shell's own web view, showing a page of this origin, is answered.
#include <webkit2/webkit2.h>

#include <map>
#include <string>
#include <string_view>
#include <thread>

#include "lib/assets.h"
#include "lib/bridge.h"
#include "shell/gtk/app_origin.h"
#include "shell/gtk/gobject_owner.h"
#include "shell/gtk/main_thread.h"

namespace orveli::gtk {

// The content of the page's Content-Security-Policy meta element, "" when there is none.
std::string page_security_policy(std::string_view html);

class AppScheme {
 public:
  // `trace`: print "command <name>" to the standard error stream for every command.
  AppScheme(Bridge& bridge, MainThreadQueue& queue, const AssetTable& assets, bool trace);
  AppScheme(const AppScheme&) = delete;
  AppScheme& operator=(const AppScheme&) = delete;

  // Registers the scheme on `context` (secure, CORS-enabled, so fetch may POST to it).
  void install(WebKitWebContext* context);
  // The one web view whose requests are answered.
  void set_web_view(WebKitWebView* view) { view_ = view; }

 private:
  static void on_request(WebKitURISchemeRequest* request, gpointer self);
  void serve_file(WebKitURISchemeRequest* request, const std::string& path);
  void serve_command(WebKitURISchemeRequest* request, std::string_view name);
  OwnedBytes asset_bytes(const std::string& key);

  Bridge& bridge_;
  MainThreadQueue& queue_;
  const AssetTable& assets_;
  bool trace_;
  WebKitWebView* view_ = nullptr;
  std::thread::id main_thread_;
  std::map<std::string, OwnedBytes, std::less<>> inflated_;
  std::string security_policy_;
};

}  // namespace orveli::gtk
