// The loopback server: Beast connections on one I/O thread, the command bridge behind
// them, and the hub that fans progress packets out to the open event streams.
//
// One connection, one request at a time:
//
//   wait (idle limit) ──> read header (header limit) ──> too large? 413, close
//                                                         refused? 403 (nothing runs)
//        │
//   read body (body limit) ──> route ──> asset / host.js ──────────────> write ──> read header ...
//                   │
//                   ├──> /ipc/<name> ──> Bridge::handle ──(worker)──> post back ──> write
//                   │
//                   ├──> /ipc-events ──> the socket leaves for the event hub
//                   │
//                   └──> /launch ──> 303 to /#token= (a one-time code, once)
//
// Every answer forbids framing. Past the connection bound, the connection that has waited
// longest on its client is closed to make room.
#include "shell/http/http_shell.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <algorithm>
#include <cctype>
#include <csignal>
#include <deque>
#include <filesystem>
#include <iostream>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <vector>

#include "lib/assets.h"
#include "lib/bridge.h"
#include "shell/http/answer_stream.h"
#include "shell/http/browser_launch.h"
#include "shell/http/http_access.h"
#include "shell/http/launch_page.h"
#include "shell/http/page_support.h"

namespace orveli {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using Packet = std::shared_ptr<const std::string>;

constexpr size_t kMaxHeader = 64 * 1024;                  // x-qz carries a whole path, percent-encoded
// Beast reads at most 64 KiB at a time, but never more than the buffer has room for, and
// the buffer stays as small as the header needed (512 bytes per read for an 8 MiB chunk,
// each a trip through the event loop) unless it is given room before a large body.
constexpr size_t kBodyReadRoom = 64 * 1024;
constexpr auto kLingerTime = std::chrono::seconds(3);      // to read what a refused client still sends
constexpr size_t kMaxLinger = 64 * 1024 * 1024;
constexpr size_t kMaxStreamQueue = 64 * 1024 * 1024;       // an event stream this far behind is dropped
constexpr size_t kBacklogPackets = 4096;
constexpr auto kBacklogAge = std::chrono::seconds(5);

const std::string kTooLarge = "The request is too large: a command's body may hold at most 9 MiB";

class EventHub;

// The page a request speaks for: "" (a client that names none) or up to 64 letters,
// digits, "-" and "_". nullopt for anything else.
std::optional<std::string> page_name(std::optional<std::string_view> given) {
  if (!given) return std::string();
  if (given->size() > 64) return std::nullopt;
  for (char c : *given)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return std::nullopt;
  return std::string(*given);
}

// One open event stream. Packets wait in a queue and leave one write at a time, so the
// page reads them in the order they were published.
class EventStream : public std::enable_shared_from_this<EventStream> {
 public:
  EventStream(tcp::socket socket, EventHub& hub, std::string page)
      : socket_(std::move(socket)), hub_(hub), page_(std::move(page)) {}

  const std::string& page() const { return page_; }

  void start(Packet head) {
    push(std::move(head));
    watch();
  }

  void push(Packet packet) {
    if (closed_) return;
    queued_bytes_ += packet->size();
    queue_.push_back(std::move(packet));
    if (queued_bytes_ > kMaxStreamQueue) return close();
    if (!writing_) write_next();
  }

  void close();

 private:
  void write_next() {
    writing_ = true;
    asio::async_write(socket_, asio::buffer(*queue_.front()),
                      [self = shared_from_this()](beast::error_code ec, size_t) {
                        if (self->closed_) return;
                        if (ec) return self->close();
                        self->queued_bytes_ -= self->queue_.front()->size();
                        self->queue_.pop_front();
                        if (self->queue_.empty()) self->writing_ = false;
                        else self->write_next();
                      });
  }

  // The page never writes on this socket; a read ends only when it goes away.
  void watch() {
    socket_.async_read_some(asio::buffer(sink_), [self = shared_from_this()](beast::error_code ec, size_t) {
      if (self->closed_) return;
      if (ec) return self->close();
      self->watch();
    });
  }

  tcp::socket socket_;
  EventHub& hub_;
  std::string page_;
  std::deque<Packet> queue_;
  size_t queued_bytes_ = 0;
  bool writing_ = false;
  bool closed_ = false;
  std::array<char, 512> sink_{};
};

// Hands each packet to the streams of the page whose command sent it (a page's channel
// numbers mean nothing to another page). While that page has no stream open, recent
// packets wait for it: the page opens its stream at the moment it makes its first
// channel, so the stream can arrive a little after the command it is meant for.
class EventHub {
 public:
  explicit EventHub(size_t max_streams) : max_streams_(std::max<size_t>(max_streams, 1)) {}

  void publish(const std::string& page, const Packet& packet) {
    bool delivered = false;
    auto streams = streams_;  // a stream that fails leaves the list while we walk it
    for (auto& stream : streams) {
      if (stream->page() != page) continue;
      stream->push(packet);
      delivered = true;
    }
    if (delivered) return;
    backlog_.push_back({Clock::now(), page, packet});
    prune();
  }

  void open(tcp::socket socket, std::string page) {
    static const Packet kHead = std::make_shared<const std::string>(
        "HTTP/1.1 200 OK\r\n"
        "Content-Type: text/event-stream\r\n"
        "Cache-Control: no-store\r\n"
        "X-Frame-Options: DENY\r\n"
        "Content-Security-Policy: frame-ancestors 'none'\r\n"
        "Connection: close\r\n"
        "\r\n"
        ": connected\n\n");
    // Each stream holds a descriptor for as long as its page lives; a page that went away
    // without closing its stream must not pile them up.
    while (streams_.size() >= max_streams_) streams_.front()->close();
    auto stream = std::make_shared<EventStream>(std::move(socket), *this, page);
    streams_.push_back(stream);
    stream->start(kHead);
    prune();
    std::erase_if(backlog_, [&](const Held& held) {
      if (held.page != page) return false;
      stream->push(held.packet);
      return true;
    });
  }

  void remove(EventStream* stream) {
    std::erase_if(streams_, [stream](const auto& s) { return s.get() == stream; });
  }

  void close_all() {
    auto streams = streams_;
    for (auto& stream : streams) stream->close();
    streams_.clear();
  }

 private:
  struct Held {
    Clock::time_point when;
    std::string page;
    Packet packet;
  };

  void prune() {
    auto oldest = Clock::now() - kBacklogAge;
    while (!backlog_.empty() && (backlog_.size() > kBacklogPackets || backlog_.front().when < oldest))
      backlog_.pop_front();
  }

  size_t max_streams_;
  std::vector<std::shared_ptr<EventStream>> streams_;
  std::deque<Held> backlog_;
};

void EventStream::close() {
  if (closed_) return;
  closed_ = true;
  beast::error_code ignored;
  socket_.shutdown(tcp::socket::shutdown_both, ignored);
  socket_.close(ignored);
  queue_.clear();
  hub_.remove(this);
}

std::optional<std::string_view> header(const http::request<http::string_body>& request, std::string_view name) {
  auto it = request.find(name);
  if (it == request.end()) return std::nullopt;
  return it->value();
}

bool is_parse_error(const beast::error_code& ec) {
  return &ec.category() == &http::make_error_code(http::error::bad_target).category();
}

}  // namespace

namespace {
class Connection;
}

// Everything one server owns. The bridge is built last so that it is destroyed first:
// its workers finish (and post their last replies) while the I/O context still stands.
class ShellCore {
 public:
  ShellCore(CommandTable table, const HttpShellSettings& settings);
  ~ShellCore();

  void run();
  void stop() { io.stop(); }

  // The open connections, the one that began waiting on its client longest ago first.
  std::list<Connection*> connections;

  std::optional<std::string> launch_page(std::string& error);
  // The token, for a launch code that is still good (the code is spent); else nullopt.
  std::optional<std::string> trade_launch_code(std::string_view code);
  // Sends a progress message to the event streams of `page`; any thread.
  void publish(const std::string& page, uint32_t channel, const Json& message);

  asio::io_context io{1};
  tcp::acceptor acceptor{io};
  asio::steady_timer accept_pause{io};
  std::optional<asio::signal_set> signals;
  LoopbackAddress self;
  std::string token;
  std::string policy;
  std::string script = host_script();
  const AssetTable& assets = AssetTable::embedded();
  HttpLimits limits;
  EventHub hub{limits.streams};
  AppState state;
  LaunchInbox inbox;
  std::string hand_over_secret;
  std::unique_ptr<Bridge> bridge;
  bool stop_on_signals = false;

 private:
  struct PendingLaunch {
    std::string code;
    Clock::time_point expires;
    std::filesystem::path page;
  };

  void accept();
  bool make_room();
  void forget_expired_launches();

  std::mutex launch_mutex_;
  std::vector<PendingLaunch> launches_;
};

namespace {

using Request = http::request<http::string_body>;
using Response = http::response<http::string_body>;

class Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(ShellCore& core, tcp::socket socket) : core_(core), stream_(std::move(socket)) {
    place_ = core_.connections.insert(core_.connections.end(), this);
  }

  ~Connection() { leave(); }

  void start() { wait_for_request(); }

  // True while the connection waits on its client (for a request, the rest of one, or to
  // take an answer), false while a command of its runs.
  bool waiting() const { return !running_; }

  void close() {
    leave();
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
    stream_.close();
  }

 private:
  void leave() {
    if (!listed_) return;
    listed_ = false;
    core_.connections.erase(place_);
  }

  // Between requests: the idle limit runs until the next request's first byte.
  void wait_for_request() {
    running_ = false;
    if (listed_) core_.connections.splice(core_.connections.end(), core_.connections, place_);
    if (buffer_.size() > 0) return read_header();
    stream_.expires_after(core_.limits.idle);
    stream_.async_read_some(buffer_.prepare(1024), [self = shared_from_this()](beast::error_code ec, size_t n) {
      if (ec) return self->close();
      self->buffer_.commit(n);
      self->read_header();
    });
  }

  void read_header() {
    parser_.emplace();
    parser_->header_limit(kMaxHeader);
    parser_->body_limit(kMaxRequestBody);
    stream_.expires_after(core_.limits.header);
    http::async_read_header(stream_, buffer_, *parser_,
                            [self = shared_from_this()](beast::error_code ec, size_t) { self->on_header(ec); });
  }

  void on_header(beast::error_code ec) {
    if (ec == http::error::body_limit) return refuse_unread(http::status::payload_too_large, kTooLarge);
    if (ec == http::error::header_limit)
      return refuse_unread(http::status::request_header_fields_too_large, "The request's headers are too large");
    if (ec == http::error::end_of_stream) return close();
    if (ec && is_parse_error(ec)) return refuse_unread(http::status::bad_request, "The request could not be read");
    if (ec) return close();
    version_ = parser_->get().version();
    auto length = parser_->content_length();
    if (length && *length > kMaxRequestBody) return refuse_unread(http::status::payload_too_large, kTooLarge);
    if (length && *length > buffer_.capacity()) buffer_.reserve(kBodyReadRoom);
    stream_.expires_after(core_.limits.body);
    auto expect = header(parser_->get(), "expect");
    if (expect && beast::iequals(*expect, "100-continue") && !parser_->is_done()) {
      static const std::string kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
      asio::async_write(stream_, asio::buffer(kContinue), [self = shared_from_this()](beast::error_code ec, size_t) {
        if (ec) return self->close();
        self->read_body();
      });
      return;
    }
    read_body();
  }

  void read_body() {
    http::async_read(stream_, buffer_, *parser_,
                     [self = shared_from_this()](beast::error_code ec, size_t) { self->on_request(ec); });
  }

  void on_request(beast::error_code ec) {
    if (ec == http::error::body_limit) return refuse_unread(http::status::payload_too_large, kTooLarge);
    if (ec && is_parse_error(ec)) return refuse_unread(http::status::bad_request, "The request could not be read");
    if (ec) return close();
    stream_.expires_never();
    running_ = true;
    Request request = parser_->release();
    keep_alive_ = request.keep_alive();
    route(std::move(request));
  }

  void route(Request request) {
    std::string_view target = request.target();
    std::string_view path = target.substr(0, target.find('?'));
    // A preflight means a page of another origin wants to call us: there is no answer
    // that lets it, and no Access-Control-Allow-* header is ever sent.
    if (request.method() == http::verb::options)
      return refuse(http::status::forbidden, "Requests from other origins are refused");
    if (path.starts_with("/ipc/")) return serve_command(std::move(request), path.substr(5));
    if (path == "/ipc-events") return serve_events(request);
    if (path == "/launch") return serve_launch(request);
    if (path == "/hand-over") return serve_hand_over(request);
    serve_asset(request, path);
  }

  void serve_command(Request request, std::string_view encoded_name) {
    Access access = check_command_access(core_.self, request[http::field::host], header(request, "origin"),
                                         header(request, "x-orveli-token"), core_.token);
    if (access != Access::Allowed) return refuse(http::status::forbidden, refusal_text(access, core_.self));
    if (request.method() != http::verb::post) return refuse(http::status::method_not_allowed, "Commands are sent with POST", "POST");
    auto name = percent_decode(encoded_name);
    if (!name) return send_reply(failure_reply("Unknown command: " + std::string(encoded_name)));
    auto page = page_name(header(request, "x-orveli-page"));
    if (!page) return refuse(http::status::bad_request, "The header x-orveli-page must be a page name of letters and digits");
    BridgeRequest call{std::move(*name), std::move(request.body()), std::string(header(request, "x-qz").value_or(""))};
    // Progress goes to the event streams of the page that sent the command, and no other.
    call.events = [core = &core_, page = std::move(*page)](uint32_t channel, const Json& message) {
      core->publish(page, channel, message);
    };
    auto executor = stream_.get_executor();
    try {
      // Synchronous commands answer inside handle(), on this thread; pooled ones answer
      // on a worker, and the reply comes back to this connection's thread to be written.
      core_.bridge->handle(std::move(call), [self = shared_from_this(), executor](BridgeReply reply) {
        asio::post(executor, [self, reply = std::move(reply)]() mutable { self->send_reply(std::move(reply)); });
      });
    } catch (const std::exception& failure) {
      send_reply(failure_reply(failure.what()));
    }
  }

  // A later start of the program hands its files over. It is no page: a request with an
  // Origin comes from a browser and is refused, whatever it carries.
  void serve_hand_over(const Request& request) {
    if (check_asset_access(core_.self, request[http::field::host]) != Access::Allowed || header(request, "origin") ||
        core_.hand_over_secret.empty() ||
        !constant_time_equal(header(request, "x-orveli-hand-over").value_or(""), core_.hand_over_secret))
      return refuse(http::status::forbidden, "The hand-over is refused");
    if (request.method() != http::verb::post) return refuse(http::status::method_not_allowed, "Files are handed over with POST", "POST");
    std::vector<std::string> files;
    try {
      Json body = Json::parse(request.body());
      const Json& list = body.at("files");
      // A lone text would iterate as one element: only a list of texts is taken.
      if (!list.is_array()) throw std::invalid_argument("files");
      for (const Json& file : list) files.push_back(file.get<std::string>());
    } catch (const std::exception&) {
      return refuse(http::status::bad_request, "The hand-over needs {\"files\": [absolute paths]}");
    }
    core_.inbox.add(files);
    Response response{http::status::ok, version_};
    response.set(http::field::content_type, "application/json");
    response.set(http::field::cache_control, "no-store");
    response.body() = Json::object({{"taken", files.size()}}).dump();
    send(std::move(response));
  }

  void serve_events(const Request& request) {
    Access access = check_events_access(core_.self, request[http::field::host], header(request, "origin"),
                                        query_parameter(request.target(), "token"), core_.token);
    if (access != Access::Allowed) return refuse(http::status::forbidden, refusal_text(access, core_.self));
    if (request.method() != http::verb::get) return refuse(http::status::method_not_allowed, "The event stream is opened with GET", "GET");
    auto page = page_name(query_parameter(request.target(), "page"));
    if (!page) return refuse(http::status::bad_request, "The page of an event stream must be named with letters and digits");
    // The socket leaves this connection for good: the hub owns it until the page goes.
    leave();
    core_.hub.open(stream_.release_socket(), std::move(*page));
  }

  // The browser's start page sends it here with a one-time code; the answer sends it on to
  // the page with the token in the fragment, as --serve prints it.
  void serve_launch(const Request& request) {
    Access access = check_asset_access(core_.self, request[http::field::host]);
    if (access != Access::Allowed) return refuse(http::status::forbidden, refusal_text(access, core_.self));
    if (request.method() != http::verb::get) return refuse(http::status::method_not_allowed, "Only GET is served here", "GET");
    auto code = query_parameter(request.target(), "code");
    auto token = code ? core_.trade_launch_code(*code) : std::nullopt;
    if (!token)
      return refuse(http::status::forbidden,
                    "This start link was already used or has expired; start Orveli again to open a new window");
    Response response{http::status::see_other, version_};
    response.set(http::field::location, "/#token=" + *token);
    response.set(http::field::cache_control, "no-store");
    response.set("Referrer-Policy", "no-referrer");
    send(std::move(response));
  }

  void serve_asset(const Request& request, std::string_view path) {
    Access access = check_asset_access(core_.self, request[http::field::host]);
    if (access != Access::Allowed) return refuse(http::status::forbidden, refusal_text(access, core_.self));
    if (request.method() != http::verb::get) return refuse(http::status::method_not_allowed, "Only GET is served here", "GET");
    Response response{http::status::ok, version_};
    response.set(http::field::cache_control, "no-cache");
    if (path == "/host.js") {
      response.set(http::field::content_type, "text/javascript; charset=utf-8");
      response.body() = core_.script;
      return send(std::move(response));
    }
    auto decoded = percent_decode(path);
    auto key = decoded ? asset_key_for(*decoded) : std::nullopt;
    auto asset = key ? core_.assets.find(*key) : std::nullopt;
    if (!asset) return refuse(http::status::not_found, "Not found");
    response.set(http::field::content_type, asset->mime);
    response.set(http::field::vary, "Accept-Encoding");
    if (asset->mime.starts_with("text/html")) response.set("Content-Security-Policy", core_.policy);
    if (accepts_gzip(request[http::field::accept_encoding])) {
      response.set(http::field::content_encoding, "gzip");
      response.body().assign(asset->gzip);
    } else {
      try {
        response.body() = inflate_asset(*asset);
      } catch (const std::exception& failure) {
        return refuse(http::status::internal_server_error, failure.what());
      }
    }
    send(std::move(response));
  }

  void send_reply(BridgeReply reply) {
    if (reply.rest && version_ >= 11) {
      running_ = false;
      send_streamed_answer(stream_, *core_.bridge, version_, keep_alive_, std::move(reply),
                           [self = shared_from_this()](bool whole) {
                             if (!whole) return self->close();
                             if (!self->keep_alive_) return self->linger_close();
                             self->wait_for_request();
                           });
      return;
    }
    if (reply.rest) {
      // HTTP/1.0 has no chunked answers: the rest is read here and sent with its length.
      try {
        std::string piece;
        do {
          read_piece(*reply.rest, piece, kAnswerPiece);
          reply.body += piece;
        } while (!piece.empty());
      } catch (const std::exception& failure) {
        return send_reply(failure_reply(failure.what()));
      }
    }
    Response response{http::int_to_status(unsigned(reply.status)), version_};
    response.set(http::field::content_type, reply.content_type);
    response.set(http::field::cache_control, "no-store");
    response.body() = std::move(reply.body);
    send(std::move(response));
  }

  // A plain sentence with a status; the request was read whole, so the connection can stay.
  void refuse(http::status status, const std::string& text, std::string_view allow = {}) {
    Response response{status, version_};
    response.set(http::field::content_type, "text/plain; charset=utf-8");
    response.set(http::field::cache_control, "no-store");
    if (!allow.empty()) response.set(http::field::allow, allow);
    response.body() = text;
    send(std::move(response));
  }

  // A refusal before the body was read: what is left of the request cannot be told from
  // the next one, so the connection ends after the answer.
  void refuse_unread(http::status status, const std::string& text) {
    keep_alive_ = false;
    refuse(status, text);
  }

  // Every answer forbids framing; the page's own carries its whole policy (set before).
  void send(Response response) {
    running_ = false;
    response.set(http::field::x_frame_options, "DENY");
    if (response.find("Content-Security-Policy") == response.end())
      response.set("Content-Security-Policy", kNoFramingPolicy);
    response.keep_alive(keep_alive_);
    response.prepare_payload();
    auto message = std::make_shared<Response>(std::move(response));
    stream_.expires_after(core_.limits.write);
    http::async_write(stream_, *message, [self = shared_from_this(), message](beast::error_code ec, size_t) {
      if (ec) return self->close();
      if (!message->keep_alive()) return self->linger_close();
      self->wait_for_request();
    });
  }

  // Half-closes and reads what the client is still sending, so that it sees our answer
  // instead of a reset.
  void linger_close() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    stream_.expires_after(kLingerTime);
    discard_.resize(64 * 1024);
    drain();
  }

  void drain() {
    stream_.async_read_some(asio::buffer(discard_), [self = shared_from_this()](beast::error_code ec, size_t n) {
      self->drained_ += n;
      if (ec || self->drained_ > kMaxLinger) return self->close();
      self->drain();
    });
  }

  ShellCore& core_;
  std::list<Connection*>::iterator place_;
  bool listed_ = true;
  bool running_ = false;
  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  unsigned version_ = 11;
  bool keep_alive_ = true;
  std::vector<char> discard_;
  size_t drained_ = 0;
};

// The window operations of a desktop shell: a browser tab is not the host's to change,
// so each fails and the page falls back to document.title, window.close and CSS zoom.
void add_tab_commands(CommandTable& table) {
  auto refuse_with = [](std::string text) {
    return [text = std::move(text)](CommandContext&) -> CommandResult { throw CommandFailure(text); };
  };
  table.add(Command{"shell_set_title", RunMode::Sync, ArgSource::JsonBody, {{"title", ArgType::Text}},
                    refuse_with("The title of a browser tab cannot be set by the host")});
  table.add(Command{"shell_close", RunMode::Sync, ArgSource::JsonBody, {},
                    refuse_with("A browser tab cannot be closed by the host")});
  table.add(Command{"shell_set_zoom", RunMode::Sync, ArgSource::JsonBody, {{"factor", ArgType::Number}},
                    refuse_with("A browser tab cannot be zoomed by the host")});
}

}  // namespace

ShellCore::ShellCore(CommandTable table, const HttpShellSettings& settings)
    : token(make_session_token()), policy(kNoFramingPolicy), limits(settings.limits),
      hand_over_secret(settings.hand_over_secret),
      stop_on_signals(settings.stop_on_signals) {
  tcp::endpoint endpoint(asio::ip::make_address_v4("127.0.0.1"), settings.port);
  beast::error_code ec;
  acceptor.open(endpoint.protocol(), ec);
  if (ec) throw std::runtime_error("Cannot open a socket for the HTTP shell: " + ec.message());
#if defined(_WIN32)
  // On Windows SO_REUSEADDR would let another program take the port from under us.
  using exclusive_address = asio::detail::socket_option::boolean<SOL_SOCKET, SO_EXCLUSIVEADDRUSE>;
  acceptor.set_option(exclusive_address(true), ec);
#else
  // Lets a restart bind while the last run's connections linger in TIME_WAIT; a port
  // that another program listens on is still refused.
  acceptor.set_option(asio::socket_base::reuse_address(true), ec);
#endif
  acceptor.bind(endpoint, ec);
  if (ec == asio::error::address_in_use || ec == asio::error::access_denied)
    throw std::runtime_error("The address 127.0.0.1:" + std::to_string(settings.port) +
                             " is already in use (is Orveli already running?); choose another port with --port N");
  if (ec) throw std::runtime_error("Cannot listen on 127.0.0.1:" + std::to_string(settings.port) + ": " + ec.message());
  acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) throw std::runtime_error("Cannot listen on 127.0.0.1:" + std::to_string(settings.port) + ": " + ec.message());
  self.port = acceptor.local_endpoint().port();

  if (auto page = assets.find("index.html")) {
    try {
      policy = framed_page_policy(page_security_policy(inflate_asset(*page)));
    } catch (const std::exception&) {
      // A damaged page is reported when it is requested.
    }
  }

  add_tab_commands(table);
  add_launch_commands(table, inbox);
  // Requests that name no page: their progress goes to streams that name none.
  auto sink = [this](uint32_t channel, const Json& message) { publish("", channel, message); };
  bridge = std::make_unique<Bridge>(state, std::move(table), std::move(sink), settings.workers);
  bridge->stream_answers(true);
}

ShellCore::~ShellCore() {
  std::lock_guard lock(launch_mutex_);
  for (const PendingLaunch& launch : launches_) {
    std::error_code ignored;
    std::filesystem::remove(launch.page, ignored);
  }
}

void ShellCore::publish(const std::string& page, uint32_t channel, const Json& message) {
  Json packet = Json::object();
  packet["channel"] = channel;
  packet["message"] = message;
  // Serialised on the sender's thread; only the fan-out runs on the I/O thread.
  Packet text = std::make_shared<const std::string>(
      "data: " + packet.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n\n");
  asio::post(io, [this, page, text] { hub.publish(page, text); });
}

std::optional<std::string> ShellCore::launch_page(std::string& error) {
  auto folder = launch_page_folder(error);
  if (!folder) return std::nullopt;
  forget_expired_launches();
  PendingLaunch launch{make_session_token(), Clock::now() + limits.launch_code, {}};
  auto page = write_launch_page(*folder, self.origin() + "/launch?code=" + launch.code, error);
  if (!page) return std::nullopt;
  launch.page = *page;
  std::string address = file_url(*page);
  {
    std::lock_guard lock(launch_mutex_);
    launches_.push_back(std::move(launch));
  }
  // The page goes when its code expires, whether or not a browser came.
  asio::post(io, [this] {
    auto timer = std::make_shared<asio::steady_timer>(io, limits.launch_code);
    timer->async_wait([this, timer](beast::error_code) { forget_expired_launches(); });
  });
  return address;
}

void ShellCore::forget_expired_launches() {
  std::lock_guard lock(launch_mutex_);
  auto now = Clock::now();
  std::erase_if(launches_, [now](const PendingLaunch& launch) {
    if (launch.expires > now) return false;
    std::error_code ignored;
    std::filesystem::remove(launch.page, ignored);
    return true;
  });
}

std::optional<std::string> ShellCore::trade_launch_code(std::string_view code) {
  forget_expired_launches();
  std::lock_guard lock(launch_mutex_);
  for (auto it = launches_.begin(); it != launches_.end(); ++it) {
    if (!constant_time_equal(it->code, code)) continue;
    std::error_code ignored;
    std::filesystem::remove(it->page, ignored);
    launches_.erase(it);
    return token;
  }
  return std::nullopt;
}

// Makes room for one more connection: closes the one that has waited longest on its
// client. False when every open connection is running a command.
bool ShellCore::make_room() {
  if (connections.size() < limits.connections) return true;
  for (Connection* connection : connections) {
    if (!connection->waiting()) continue;
    connection->close();
    return connections.size() < limits.connections;
  }
  return false;
}

void ShellCore::accept() {
  acceptor.async_accept([this](beast::error_code ec, tcp::socket socket) {
    if (!acceptor.is_open() || ec == asio::error::operation_aborted) return;
    if (ec) {
      // Out of descriptors, most likely: give the open connections a moment to end.
      accept_pause.expires_after(std::chrono::milliseconds(100));
      accept_pause.async_wait([this](beast::error_code wait) {
        if (!wait) accept();
      });
      return;
    }
    beast::error_code ignored;
    if (!make_room()) {
      socket.close(ignored);
      return accept();
    }
    socket.set_option(tcp::no_delay(true), ignored);
    std::make_shared<Connection>(*this, std::move(socket))->start();
    accept();
  });
}

void ShellCore::run() {
  if (stop_on_signals) {
    signals.emplace(io, SIGINT, SIGTERM);
    signals->async_wait([this](beast::error_code ec, int) {
      if (!ec) stop();
    });
  }
  accept();
  // A fault inside one handler must not end the server for every other page: report it
  // and carry on (only that connection is lost).
  while (true) {
    try {
      io.run();
      break;
    } catch (const std::exception& fault) {
      std::cerr << "Orveli: a request failed inside the HTTP shell: " << fault.what() << std::endl;
    }
  }
  beast::error_code ignored;
  acceptor.close(ignored);
  hub.close_all();
}

struct HttpShell::Impl : ShellCore {
  using ShellCore::ShellCore;
};

HttpShell::HttpShell(CommandTable table, HttpShellSettings settings)
    : impl_(std::make_unique<Impl>(std::move(table), settings)) {}

HttpShell::~HttpShell() = default;

uint16_t HttpShell::port() const {
  return impl_->self.port;
}

const std::string& HttpShell::token() const {
  return impl_->token;
}

std::string HttpShell::address() const {
  return impl_->self.origin() + "/#token=" + impl_->token;
}

std::optional<std::string> HttpShell::launch_page(std::string& error) {
  return impl_->launch_page(error);
}

AppState& HttpShell::state() {
  return impl_->state;
}

LaunchInbox& HttpShell::launch_inbox() {
  return impl_->inbox;
}

void HttpShell::run() {
  impl_->run();
}

void HttpShell::stop() {
  impl_->stop();
}

int run_http_shell(const HttpShellOptions& options) {
  HttpShellSettings settings;
  settings.port = options.port > 0 ? uint16_t(options.port) : kDefaultHttpPort;
  settings.stop_on_signals = true;
  HttpShell shell(build_command_table(), settings);
  shell.launch_inbox().add(options.files);
  // The first line is the address: scripts and tests read it before anything else.
  std::cout << shell.address() << std::endl;
  std::cerr << "Orveli is serving on http://127.0.0.1:" << shell.port() << "/ (Ctrl+C stops it)" << std::endl;
  // The browser's watcher thread may outlive this function; it reaches the shell only
  // through this record, which forgets the shell before the shell is destroyed.
  struct BrowserWatch {
    std::mutex mutex;
    HttpShell* shell;
  };
  auto watch = std::make_shared<BrowserWatch>();
  watch->shell = &shell;
  if (options.open_browser) {
    if (auto browser = find_app_browser()) {
      std::string error;
      // The program is the page: when its window closes, the host has nothing left to serve.
      auto ended = [watch](std::chrono::steady_clock::duration ran) {
        if (ran < kBrowserHandOverTime) {
          std::cerr << "Orveli: the browser handed the page to a window it already had open; Ctrl+C stops serving"
                    << std::endl;
          return;
        }
        std::lock_guard lock(watch->mutex);
        if (watch->shell) watch->shell->stop();
      };
      // The browser's command line is readable by every user: it names a private start page,
      // never the address with the token.
      auto page = shell.launch_page(error);
      if (!page || !open_in_app_browser(*browser, *page, error, ended)) std::cerr << "Orveli: " << error << std::endl;
    } else {
      std::cerr << "Orveli: no Chromium-based browser was found; open the address above in a browser" << std::endl;
    }
  }
  shell.run();
  std::lock_guard lock(watch->mutex);
  watch->shell = nullptr;
  return 0;
}

}  // namespace orveli
