#pragma once
// Sends a raw answer that is still being read (the whole-file read) with chunked transfer
// encoding: the piece the bridge read first, then piece after piece, the next one read on
// the bridge's pool while the last one is on its way, so a file of any size passes through
// two buffers of one piece each.
#include <boost/beast/core/tcp_stream.hpp>
#include <functional>
#include <memory>

#include "lib/bridge.h"

namespace orveli {

// Starts sending `reply` (whose `rest` is set) on `stream` and calls `done` on the
// stream's executor when it ends: true when the answer went whole and the connection can
// take the next request, false when it was cut short (a read or write failed) and must
// be closed. `stream` must outlive the sending; the caller keeps it alive through `done`.
void send_streamed_answer(boost::beast::tcp_stream& stream, Bridge& bridge, unsigned version, bool keep_alive,
                          BridgeReply reply, std::function<void(bool whole)> done);

}  // namespace orveli
