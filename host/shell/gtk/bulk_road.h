#pragma once
// The desktop window's bulk road: file reads' answers and file writes' bodies travel
// between the page and the shell as sealed memory files inside WebKit's own user messages
// (see bulk_message.h and extension/bulk_page_extension.cpp), instead of through the custom
// scheme, whose answers WebKit moves 8 KiB at a time. It carries fs_read and fs_write alone,
// for the shell's own web view showing its own page; there is nothing on it that another
// process could connect to.
#include <webkit2/webkit2.h>

#include <string>
#include <thread>

#include "lib/bridge.h"
#include "lib/chunk_line.h"
#include "shell/gtk/main_thread.h"

namespace orveli::gtk {

// The file name of the page-side extension, in the folder kExtensionFolder beside the program.
inline constexpr const char* kExtensionFolder = "web-extensions";
inline constexpr const char* kExtensionFile = "orveli-bulk-road.so";

class BulkRoad {
 public:
  BulkRoad(Bridge& bridge, MainThreadQueue& queue, bool trace);
  BulkRoad(const BulkRoad&) = delete;
  BulkRoad& operator=(const BulkRoad&) = delete;

  // Has WebKit load the page-side extension into the context's web processes when it is
  // installed beside the program; false when it is not (the page then uses the scheme).
  static bool load_extension(WebKitWebContext* context);
  // The one web view whose messages are answered (null: none).
  void set_web_view(WebKitWebView* view);

 private:
  static gboolean on_message(WebKitWebView* view, WebKitUserMessage* message, gpointer self);
  void take(WebKitWebView* view, WebKitUserMessage* message);
  void start(WebKitUserMessage* message, BridgeRequest request, std::string tag);

  Bridge& bridge_;
  MainThreadQueue& queue_;
  bool trace_;
  WebKitWebView* view_ = nullptr;
  std::thread::id main_thread_;
  ChunkLine writes_;
};

}  // namespace orveli::gtk
