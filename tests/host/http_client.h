#pragma once
// A small HTTP/1.1 client for driving the loopback shell from tests and benchmarks: one
// kept-alive connection (as a browser keeps one), every exchange bounded by a time-out.
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <array>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace orveli::testing {

struct HttpReply {
  int status = 0;
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;

  std::string header(const std::string& name) const {
    auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
  }
  bool has(const std::string& name) const { return headers.count(name) != 0; }
};

struct HttpCall {
  std::string method = "GET";
  std::string target = "/";
  std::vector<std::pair<std::string, std::string>> headers;  // a Host is added when none is given
  std::string body;
};

inline std::string lower_text(std::string text) {
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

class HttpClient {
 public:
  explicit HttpClient(uint16_t port, std::chrono::milliseconds timeout = std::chrono::seconds(20))
      : port_(port), timeout_(timeout) {}

  // Sends one request and reads its answer; reconnects when the server closed the last
  // connection. Throws std::runtime_error on a time-out or a broken connection.
  HttpReply send(const HttpCall& call) {
    namespace http = boost::beast::http;
    if (!connected_) connect();
    http::request<http::string_body> request{http::string_to_verb(call.method), call.target, 11};
    bool has_host = false;
    for (const auto& [name, value] : call.headers) {
      request.set(name, value);
      if (lower_text(name) == "host") has_host = true;
    }
    if (!has_host) request.set(http::field::host, "127.0.0.1:" + std::to_string(port_));
    request.body() = call.body;
    if (!call.body.empty() || call.method == "POST") request.prepare_payload();

    http::response_parser<http::string_body> parser;
    parser.body_limit(std::numeric_limits<std::uint64_t>::max());
    boost::beast::error_code result;
    bool done = false;
    stream_->expires_after(timeout_);
    http::async_write(*stream_, request, [&](boost::beast::error_code ec, size_t) {
      if (ec) {
        result = ec;
        done = true;
        return;
      }
      http::async_read(*stream_, buffer_, parser, [&](boost::beast::error_code read_ec, size_t) {
        result = read_ec;
        done = true;
      });
    });
    io_.restart();
    io_.run();
    if (!done || result) {
      connected_ = false;
      throw std::runtime_error("HTTP exchange failed: " + result.message());
    }
    auto& response = parser.get();
    HttpReply reply;
    reply.status = int(response.result_int());
    for (const auto& field : response) reply.headers[lower_text(std::string(field.name_string()))] = std::string(field.value());
    reply.body = std::move(response.body());
    if (!response.keep_alive()) connected_ = false;
    return reply;
  }

  // Sends raw bytes and reads until the server closes or the time-out passes.
  std::string send_raw(const std::string& bytes) {
    connect();
    connected_ = false;
    std::string out;
    boost::beast::error_code ignored;
    boost::asio::write(stream_->socket(), boost::asio::buffer(bytes), ignored);
    read_until([](const std::string&) { return false; }, out);
    return out;
  }

  // Opens an event stream with a raw GET and keeps the connection for read_until.
  void open_stream(const std::string& request) {
    connect();
    connected_ = false;
    boost::asio::write(stream_->socket(), boost::asio::buffer(request));
  }

  // Reads into `text` until `enough` says so, the server closes, or the time-out passes.
  // Returns true when `enough` was satisfied.
  bool read_until(const std::function<bool(const std::string&)>& enough, std::string& text) {
    if (enough(text)) return true;
    std::array<char, 16 * 1024> chunk{};
    bool satisfied = false;
    std::function<void()> next = [&] {
      stream_->async_read_some(boost::asio::buffer(chunk), [&](boost::beast::error_code ec, size_t n) {
        text.append(chunk.data(), n);
        if (enough(text)) {
          satisfied = true;
          return;
        }
        if (!ec) next();
      });
    };
    stream_->expires_after(timeout_);
    next();
    io_.restart();
    io_.run();
    return satisfied;
  }

 private:
  void connect() {
    stream_.emplace(io_);
    buffer_.clear();
    boost::asio::ip::tcp::endpoint endpoint(boost::asio::ip::make_address_v4("127.0.0.1"), port_);
    stream_->socket().connect(endpoint);
    connected_ = true;
  }

  uint16_t port_;
  std::chrono::milliseconds timeout_;
  boost::asio::io_context io_;
  std::optional<boost::beast::tcp_stream> stream_;
  boost::beast::flat_buffer buffer_;
  bool connected_ = false;
};

}  // namespace orveli::testing
