#include "shell/http/answer_stream.h"

#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <optional>

#include "shell/http/page_support.h"

namespace orveli {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

constexpr auto kPieceWriteTime = std::chrono::seconds(60);

// One answer on its way. The writer and the reader each work on their own piece; when
// both are idle the pieces change hands. Every member is touched on the stream's
// executor, except `reading_` while a read runs on the pool.
class StreamedAnswer : public std::enable_shared_from_this<StreamedAnswer> {
 public:
  StreamedAnswer(beast::tcp_stream& stream, Bridge& bridge, unsigned version, bool keep_alive, BridgeReply reply,
                 std::function<void(bool)> done)
      : stream_(stream), bridge_(bridge), rest_(std::move(reply.rest)), writing_(std::move(reply.body)),
        done_(std::move(done)) {
    head_.result(http::int_to_status(unsigned(reply.status)));
    head_.version(version);
    head_.set(http::field::content_type, reply.content_type);
    head_.set(http::field::cache_control, "no-store");
    head_.set(http::field::x_frame_options, "DENY");
    head_.set("Content-Security-Policy", kNoFramingPolicy);
    head_.keep_alive(keep_alive);
    head_.chunked(true);
  }

  void start() {
    serializer_.emplace(head_);
    writer_busy_ = true;
    http::async_write_header(stream_, *serializer_, [self = shared_from_this()](beast::error_code ec, size_t) {
      if (ec) return self->finish(false);
      self->write_piece();
    });
    read_next();
  }

 private:
  // Never called with an empty piece: an empty chunk would end the answer.
  void write_piece() {
    writer_busy_ = true;
    // Each piece has its own time: a page reading a long answer slowly is not cut off, a
    // client that stops reading is.
    stream_.expires_after(kPieceWriteTime);
    asio::async_write(stream_, http::make_chunk(asio::buffer(writing_)),
                      [self = shared_from_this()](beast::error_code ec, size_t) {
                        self->writer_busy_ = false;
                        if (ec) return self->finish(false);
                        self->advance();
                      });
  }

  void read_next() {
    reader_busy_ = true;
    auto executor = stream_.get_executor();
    // The read holds its own reference to the source: finish() may drop ours meanwhile.
    bridge_.post_blocking([self = shared_from_this(), source = rest_, executor] {
      bool failed = false;
      try {
        read_piece(*source, self->reading_, kAnswerPiece);
      } catch (const std::exception&) {
        failed = true;
      }
      asio::post(executor, [self, failed] {
        self->reader_busy_ = false;
        self->read_failed_ = failed;
        self->advance();
      });
    });
  }

  // Runs whenever the writer or the reader becomes idle; moves on once both are.
  void advance() {
    if (writer_busy_ || reader_busy_ || finished_) return;
    // Without the last chunk the client sees a short answer, never a complete wrong one.
    if (read_failed_) return finish(false);
    if (reading_.empty()) {
      writer_busy_ = true;
      asio::async_write(stream_, http::make_chunk_last(), [self = shared_from_this()](beast::error_code ec, size_t) {
        self->finish(!ec);
      });
      return;
    }
    std::swap(writing_, reading_);
    write_piece();
    read_next();
  }

  void finish(bool whole) {
    if (finished_) return;
    finished_ = true;
    rest_.reset();  // closes the file now rather than when the last handler goes
    auto done = std::move(done_);
    done(whole);
  }

  beast::tcp_stream& stream_;
  Bridge& bridge_;
  std::shared_ptr<ByteStream> rest_;
  http::response<http::empty_body> head_;
  std::optional<http::response_serializer<http::empty_body>> serializer_;
  std::string writing_;
  std::string reading_;
  std::function<void(bool)> done_;
  bool writer_busy_ = false;
  bool reader_busy_ = false;
  bool read_failed_ = false;
  bool finished_ = false;
};

}  // namespace

void send_streamed_answer(beast::tcp_stream& stream, Bridge& bridge, unsigned version, bool keep_alive,
                          BridgeReply reply, std::function<void(bool whole)> done) {
  std::make_shared<StreamedAnswer>(stream, bridge, version, keep_alive, std::move(reply), std::move(done))->start();
}

}  // namespace orveli
