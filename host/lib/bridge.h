#pragma once
// The shell-independent half of the command bridge. A shell turns its transport's
// request into a BridgeRequest, hands it to Bridge::handle and sends back the reply;
// progress messages leave through the shell's EventSink.
#include <boost/asio/thread_pool.hpp>
#include <cstdint>
#include <functional>
#include <string>

#include "lib/app_state.h"
#include "lib/command_table.h"

namespace orveli {

struct BridgeRequest {
  std::string command;    // the name after /ipc/
  std::string body;       // JSON arguments, or the raw chunk of the chunked write
  std::string qz_header;  // value of the "x-qz" header ("" when absent)
};

struct BridgeReply {
  int status = 200;  // 200 success, 400 failure
  std::string content_type;
  std::string body;
};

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

  CommandTable& table() { return table_; }
  AppState& state() { return state_; }

 private:
  BridgeReply execute(const Command& command, const BridgeRequest& request, const Json& args);

  AppState& state_;
  CommandTable table_;
  EventSink events_;
  boost::asio::thread_pool pool_;
};

BridgeReply failure_reply(const std::string& text);

}  // namespace orveli
