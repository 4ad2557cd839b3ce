#include "shell/gtk/app_scheme.h"

#include <libsoup/soup.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <iostream>
#include <memory>
#include <regex>

#include "lib/command_table.h"

namespace orveli::gtk {

namespace {

// Announces the window's bridge before any page script runs (index.html loads it first).
constexpr std::string_view kHostScript =
    "window.__ORVELI_HOST__ = Object.freeze({ base: '', events: 'script' });\n";

constexpr size_t kReadStep = 1 << 20;

OwnedBytes bytes_of(std::string text) {
  auto* owner = new std::string(std::move(text));
  return OwnedBytes(g_bytes_new_with_free_func(owner->data(), owner->size(),
                                               [](gpointer data) { delete static_cast<std::string*>(data); }, owner));
}

const char* reason_phrase(int status) {
  switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    default: return "Error";
  }
}

constexpr std::string_view kNoFraming = "frame-ancestors 'none'";

struct Headers {
  std::string_view content_type;
  std::string_view security_policy;
};

// Answers with `body` as it is: the response streams straight from the GBytes.
void respond(WebKitURISchemeRequest* request, int status, const OwnedBytes& body, const Headers& headers) {
  Owned<GInputStream> stream(g_memory_input_stream_new_from_bytes(body.get()));
  Owned<WebKitURISchemeResponse> response(
      webkit_uri_scheme_response_new(stream.get(), gint64(g_bytes_get_size(body.get()))));
  webkit_uri_scheme_response_set_status(response.get(), guint(status), reason_phrase(status));
  std::string type(headers.content_type);
  webkit_uri_scheme_response_set_content_type(response.get(), type.c_str());
  SoupMessageHeaders* fields = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(fields, "Content-Type", type.c_str());
  soup_message_headers_append(fields, "Cache-Control", "no-store");
  soup_message_headers_append(fields, "X-Content-Type-Options", "nosniff");
  // No answer is ever shown inside a frame of another page. Scripts keep no policy of
  // their own (a worker's would stand in for the page's).
  soup_message_headers_append(fields, "X-Frame-Options", "DENY");
  if (!headers.security_policy.empty())
    soup_message_headers_append(fields, "Content-Security-Policy", std::string(headers.security_policy).c_str());
  webkit_uri_scheme_response_set_http_headers(response.get(), fields);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void respond_text(WebKitURISchemeRequest* request, int status, std::string text) {
  respond(request, status, bytes_of(std::move(text)), {"text/plain; charset=utf-8", {}});
}

// The whole request body, into a buffer that grows by doubling (WebKit's body stream
// tells neither its length nor a Content-Length). A full buffer is grown only when a
// small probe read finds more, so a chunk of exactly 8 MiB takes 8 MiB. Bodies come
// from memory, so reading on the main thread is quick.
std::string read_body(WebKitURISchemeRequest* request) {
  Owned<GInputStream> stream(webkit_uri_scheme_request_get_http_body(request));
  std::string body;
  if (!stream) return body;
  auto read_into = [&](char* buffer, size_t size) {
    gsize got = 0;
    g_autoptr(GError) error = nullptr;
    if (!g_input_stream_read_all(stream.get(), buffer, size, &got, nullptr, &error))
      throw std::runtime_error(std::string("Cannot read the request: ") + error->message);
    return size_t(got);
  };
  body.resize(kReadStep);
  size_t filled = 0;
  for (;;) {
    filled += read_into(body.data() + filled, body.size() - filled);
    if (filled < body.size()) break;  // read_all stops short only at the end
    char probe[16384];
    size_t more = read_into(probe, sizeof probe);
    if (more == 0) break;
    body.resize(body.size() * 2);
    std::memcpy(body.data() + filled, probe, more);
    filled += more;
  }
  body.resize(filled);
  return body;
}

std::string header_value(SoupMessageHeaders* headers, const char* name) {
  const char* value = headers ? soup_message_headers_get_one(headers, name) : nullptr;
  return value ? value : "";
}

}  // namespace

std::string page_security_policy(std::string_view html) {
  static const std::regex meta(
      R"re(<meta\s+http-equiv\s*=\s*"Content-Security-Policy"\s+content\s*=\s*"([^"]*)")re", std::regex::icase);
  std::match_results<std::string_view::const_iterator> match;
  if (!std::regex_search(html.begin(), html.end(), match, meta)) return "";
  return match[1].str();
}

AppScheme::AppScheme(Bridge& bridge, MainThreadQueue& queue, const AssetTable& assets, bool trace)
    : bridge_(bridge), queue_(queue), assets_(assets), trace_(trace), main_thread_(std::this_thread::get_id()) {}

void AppScheme::install(WebKitWebContext* context) {
  webkit_web_context_register_uri_scheme(context, kScheme, &AppScheme::on_request, this, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);
  if (auto page = asset_bytes("index.html")) {
    gsize size = 0;
    auto* data = static_cast<const char*>(g_bytes_get_data(page.get(), &size));
    security_policy_ = page_security_policy(std::string_view(data, size));
    // A policy in a <meta> tag cannot forbid framing; the header does.
    if (!security_policy_.empty()) security_policy_ += "; " + std::string(kNoFraming);
  }
}

OwnedBytes AppScheme::asset_bytes(const std::string& key) {
  auto cached = inflated_.find(key);
  if (cached != inflated_.end()) return OwnedBytes::add_ref(cached->second.get());
  auto asset = assets_.find(key);
  if (!asset) return {};
  OwnedBytes bytes = bytes_of(inflate_asset(*asset));
  OwnedBytes result = OwnedBytes::add_ref(bytes.get());
  inflated_.emplace(key, std::move(bytes));
  return result;
}

void AppScheme::on_request(WebKitURISchemeRequest* request, gpointer data) {
  auto* self = static_cast<AppScheme*>(data);
  // Anything but the shell's own view showing its own page gets nothing: no other view
  // uses this context, but the rule should not depend on that.
  WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
  const char* page = view ? webkit_web_view_get_uri(view) : nullptr;
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  if (!self->view_ || view != self->view_ || !uri || !is_app_uri(uri) || (page && !is_app_uri(page))) {
    respond_text(request, 403, "Refused");
    return;
  }
  std::string path = webkit_uri_scheme_request_get_path(request) ? webkit_uri_scheme_request_get_path(request) : "";
  try {
    if (path.rfind("/ipc/", 0) == 0) {
      self->serve_command(request, std::string_view(path).substr(5));
    } else {
      self->serve_file(request, path);
    }
  } catch (const std::exception& failure) {
    respond_text(request, 400, failure.what());
  }
}

void AppScheme::serve_file(WebKitURISchemeRequest* request, const std::string& path) {
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  if (method && g_strcmp0(method, "GET") != 0 && g_strcmp0(method, "HEAD") != 0) {
    respond_text(request, 405, "Only GET is served here");
    return;
  }
  auto key = asset_key_for(path);
  if (key && *key == "host.js") {
    respond(request, 200, bytes_of(std::string(kHostScript)), {"text/javascript; charset=utf-8", {}});
    return;
  }
  OwnedBytes bytes = key ? asset_bytes(*key) : OwnedBytes();
  if (!bytes) {
    respond_text(request, 404, "Not found");
    return;
  }
  std::string_view type = mime_type_for(*key);
  bool html = type.rfind("text/html", 0) == 0;
  respond(request, 200, bytes, {type, html ? std::string_view(security_policy_) : std::string_view()});
}

void AppScheme::serve_command(WebKitURISchemeRequest* request, std::string_view encoded_name) {
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  // A command is a POST from the page's own origin. WebKit hands custom-scheme requests
  // over without an Origin but with the Referer; whichever is there must be ours.
  std::string origin = header_value(headers, "Origin");
  std::string referer = header_value(headers, "Referer");
  if (g_strcmp0(webkit_uri_scheme_request_get_http_method(request), "POST") != 0 ||
      (!origin.empty() && origin != kOrigin) || (!referer.empty() && !is_app_uri(referer))) {
    respond_text(request, 403, "Refused");
    return;
  }
  std::string name = percent_decode(encoded_name).value_or(std::string(encoded_name));
  if (trace_) {
    std::fprintf(stderr, "command %s\n", name.c_str());
    std::fflush(stderr);
  }
  BridgeRequest call{name, read_body(request), header_value(headers, "x-qz")};
  auto pending = std::make_shared<Owned<WebKitURISchemeRequest>>(Owned<WebKitURISchemeRequest>::add_ref(request));
  // The reply may come from a worker thread after this object is gone; it touches only
  // the queue, which outlives the bridge.
  bridge_.handle(std::move(call), [queue = &queue_, main = main_thread_, pending](BridgeReply reply) {
    auto finish = [pending, reply = std::move(reply)]() mutable {
      respond(pending->get(), reply.status, bytes_of(std::move(reply.body)), {reply.content_type, {}});
    };
    if (std::this_thread::get_id() == main) {
      finish();
    } else {
      queue->post(std::move(finish));
    }
  });
}

}  // namespace orveli::gtk
