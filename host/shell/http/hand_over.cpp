/*
 * Posts a list of files to an instance on the loopback address and reports whether it answered
 * 200. Connecting, writing and reading are chained callbacks on a private io_context that the
 * calling thread runs, so the call blocks until the chain ends.
 */
#include "shell/http/hand_over.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "lib/json.h"

namespace orveli {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

bool hand_over_files(const InstanceRecord& instance, const std::vector<std::string>& files,
                                              std::chrono::milliseconds patience) {
  asio::io_context io;
  beast::tcp_stream stream(io);
  http::request<http::string_body> request{http::verb::post, "/hand-over", 11};
  request.set(http::field::host, "127.0.0.1:" + std::to_string(instance.port));
  request.set(http::field::content_type, "application/json");
  request.set("x-orveli-hand-over", instance.secret);
  // Bytes that are not valid UTF-8 are replaced; the default handler would throw on such a path.
  request.body() = Json::object({{"files", files}}).dump(-1, ' ', false, Json::error_handler_t::replace);
  request.prepare_payload();
  beast::flat_buffer buffer;
  http::response<http::string_body> response;
  bool answered = false;

  // Set once, so the limit covers all three steps together, not each.
  stream.expires_after(patience);
  asio::ip::tcp::endpoint endpoint(asio::ip::make_address_v4("127.0.0.1"), instance.port);
  stream.async_connect(endpoint, [&](beast::error_code ec) {
    if (ec) return;
    http::async_write(stream, request, [&](beast::error_code ec, size_t) {
      if (ec) return;
      http::async_read(stream, buffer, response, [&](beast::error_code ec, size_t) { answered = !ec; });
    });
  });
  io.run();
  // A fresh response already reads as 200, so `answered` must be tested first.
  return answered && response.result() == http::status::ok;
}

}  // namespace orveli
