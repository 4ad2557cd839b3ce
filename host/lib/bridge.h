#pragma once
// The shell-independent half of the command bridge. A shell turns its transport's
// request into a BridgeRequest, hands it to Bridge::handle and sends back the reply;
// progress messages leave through the shell's EventSink.
#include <boost/asio/thread_pool.hpp>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "lib/app_state.h"
#include "lib/command_table.h"

namespace orveli {

struct BridgeRequest {
  std::string command;    // the name after /ipc/
  std::string body;       // JSON arguments, or the raw chunk of the chunked write
  std::string qz_header;  // value of the "x-qz" header ("" when absent)
  // Where this request's progress goes, when not to the bridge's own sink (the HTTP shell
  // sends each page's progress to that page alone).
  std::function<void(uint32_t channel, const Json& message)> events = {};
  // The raw chunk, when it is held elsewhere; it then stands in for `body`.
  std::shared_ptr<const HeldBody> held = {};
  // A raw answer read from a stream comes back as that stream, unread (BridgeReply::rest,
  // with an empty body): the shell reads it where the bytes are to go. Read failures then
  // come to the shell, which must answer them as the command's failure.
  bool unread_answer = false;
};

struct BridgeReply {
  int status = 200;  // 200 success, 400 failure
  std::string content_type;
  std::string body;
  // The rest of a raw answer, still to be read after `body` (only when the bridge
  // streams answers; see Bridge::stream_answers). Its read failures come after the
  // status was sent, so the shell can only cut the answer short.
  std::shared_ptr<ByteStream> rest;
};

// How much of a streamed answer is read before the reply leaves, and the size of each
// later piece: an answer that fits is sent whole with its length and an exact status.
inline constexpr size_t kAnswerPiece = 1024 * 1024;

// Delivers {channel, message} packets to the page, in the order they were sent.
// Called from worker threads; the shell marshals to its own thread.
using EventSink = std::function<void(uint32_t channel, const Json& message)>;

class Bridge {
 public:
  Bridge(AppState& state, CommandTable table, EventSink events, unsigned workers = 0);
  ~Bridge();
  Bridge(const Bridge&) = delete;
  Bridge& operator=(const Bridge&) = delete;

  // Synchronous commands (and every refusal) complete before handle returns, on the
  // calling thread; pooled commands complete later on a worker thread.
  void handle(BridgeRequest request, std::function<void(BridgeReply)> done);

  // Runs any command on the calling thread and returns its reply (tests, benchmarks).
  BridgeReply run_now(const BridgeRequest& request);

  // A shell that can send an answer while it is still being read turns this on; without
  // it every answer is read whole before the reply (as run_now always does).
  void stream_answers(bool on) { streaming_ = on; }

  // Runs blocking work (reading the rest of an answer) on the worker pool.
  void post_blocking(std::function<void()> work);

  CommandTable& table() { return table_; }
  AppState& state() { return state_; }

 private:
  BridgeReply execute(const Command& command, const BridgeRequest& request, const Json& args, bool streaming);

  AppState& state_;
  CommandTable table_;
  EventSink events_;
  boost::asio::thread_pool pool_;
  boost::asio::thread_pool long_pool_;  // RunMode::Long commands only
  bool streaming_ = false;
};

BridgeReply failure_reply(const std::string& text);

// Fills `piece` with up to `room` bytes of `stream` (fewer only where it ends); throws
// as the stream does.
void read_piece(ByteStream& stream, std::string& piece, size_t room);

}  // namespace orveli
