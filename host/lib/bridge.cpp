/*
 * Runs named commands for the page and turns their results and failures into replies. handle finds
 * the command, checks its arguments and calls execute, on the calling thread for Sync commands and
 * on one of two pools for the others; run_now does the same without the pools. execute builds the
 * context and answers with JSON, raw bytes or a stream whose remainder travels in the reply's
 * rest. Refusals and caught exceptions become status 400 with a plain sentence.
 */
#include "lib/bridge.h"

#include <boost/asio/post.hpp>
#include <algorithm>
#include <cstdint>
#include <exception>
#include <thread>

namespace orveli {

BridgeReply failure_reply(const std::string& text) {
  return BridgeReply{400, "text/plain; charset=utf-8", text, nullptr};
}

namespace {

unsigned pool_size(unsigned requested) {
  if (requested) return requested;
  // File work blocks; a few more threads than cores keeps a slow disk from starving
  // quick commands.
  return std::max(4u, std::thread::hardware_concurrency() * 2);
}

// Reads the whole stream into one buffer, sized from its hint so that a large file is
// never copied within memory (a file that grows meanwhile is read on to its new end).
std::string read_all(ByteStream& stream) {
  std::string bytes(size_t(std::min<uint64_t>(stream.size_hint(), uint64_t(SIZE_MAX / 2))), '\0');
  size_t filled = 0;
  // A read may deliver less than was asked for, so only 0 counts as the end.
  while (filled < bytes.size()) {
    size_t got = stream.read(bytes.data() + filled, bytes.size() - filled);
    if (got == 0) break;
    filled += got;
  }
  bytes.resize(filled);
  // Falling short of the hint means the stream has already ended. With a hint of 0 the loop above
  // did nothing, and the reads below fetch all the bytes.
  if (filled < stream.size_hint()) return bytes;
  std::string more(64 * 1024, '\0');
  while (size_t got = stream.read(more.data(), more.size())) bytes.append(more.data(), got);
  return bytes;
}

}  // namespace

// Keeps reading until the room is full, so a short piece proves that the stream has ended; execute
// relies on this.
void read_piece(ByteStream& stream, std::string& piece, size_t room) {
  piece.resize(room);
  size_t filled = 0;
  while (filled < room) {
    size_t got = stream.read(piece.data() + filled, room - filled);
    if (got == 0) break;
    filled += got;
  }
  piece.resize(filled);
}

Bridge::Bridge(AppState& state, CommandTable table, EventSink events, unsigned workers)
    : state_(state),
      table_(std::move(table)),
      events_(std::move(events)),
      pool_(pool_size(workers)),
      long_pool_(pool_size(workers)) {}

Bridge::~Bridge() {
  // Waits for posted work, which uses this object and points into table_, before the members are
  // destroyed.
  long_pool_.join();
  pool_.join();
}

BridgeReply Bridge::execute(const Command& command, const BridgeRequest& request, const Json& args, bool streaming) {
  ProgressSender progress = [](const Json&) {};
  auto channel = args.find("progress");
  const EventSink& events = request.events ? request.events : events_;
  if (channel != args.end() && channel->is_number() && events) {
    uint32_t id = channel->get<uint32_t>();
    // Captures copies of the sink and the channel number, so the sender does not depend on the
    // request staying alive.
    progress = [events, id](const Json& message) { events(id, message); };
  }
  CommandContext context{state_, args, request.held ? std::string_view() : std::string_view(request.body),
                         std::move(progress), request.held.get()};
  try {
    CommandResult result = command.run(context);
    // Tested before the streaming switch: a shell that asked for an unread answer gets the stream
    // untouched in either case.
    if (result.stream && request.unread_answer) return BridgeReply{200, "application/octet-stream", {}, std::move(result.stream)};
    if (result.stream && !streaming) return BridgeReply{200, "application/octet-stream", read_all(*result.stream), nullptr};
    if (result.stream) {
      // The first piece is read here, where a failure still becomes the command's failure.
      BridgeReply reply{200, "application/octet-stream", {}, nullptr};
      read_piece(*result.stream, reply.body, kAnswerPiece);
      // A full piece may have more behind it. An answer of exactly 1 MiB still carries a rest,
      // which then reads as ended; one of 300 KB leaves rest null.
      if (reply.body.size() == kAnswerPiece) reply.rest = std::move(result.stream);
      return reply;
    }
    if (result.raw) return BridgeReply{200, "application/octet-stream", std::move(result.bytes), nullptr};
    // Invalid UTF-8 in a text is replaced here, where the default handler would throw and lose the
    // whole answer.
    return BridgeReply{200, "application/json", result.value.dump(-1, ' ', false, Json::error_handler_t::replace), nullptr};
  } catch (const CommandFailure& failure) {
    return failure_reply(failure.what());
  } catch (const std::bad_alloc&) {
    return failure_reply("Not enough memory to finish " + command.name);
  } catch (const std::exception& error) {
    // A fault inside a command must reach the page as a sentence, never end the host.
    return failure_reply(std::string(error.what()));
  }
}

void Bridge::handle(BridgeRequest request, std::function<void(BridgeReply)> done) {
  const Command* command = table_.find(request.command);
  if (!command) {
    done(failure_reply("Unknown command: " + request.command));
    return;
  }
  CheckedArgs checked = check_arguments(*command, request.body, request.qz_header);
  if (checked.refusal) {
    done(failure_reply(*checked.refusal));
    return;
  }
  // Copied on the calling thread, so the worker does not read the member later.
  bool streaming = streaming_;
  if (command->mode == RunMode::Sync) {
    done(execute(*command, request, checked.args, streaming));
    return;
  }
  // The request and arguments move into the closure because execute takes them by reference and
  // runs after handle has returned. The command stays a pointer into table_, so its entry must not
  // be replaced while work is queued.
  boost::asio::post(command->mode == RunMode::Long ? long_pool_ : pool_, [this, command, request = std::move(request), args = std::move(checked.args),
                            done = std::move(done), streaming]() mutable {
    done(execute(*command, request, args, streaming));
  });
}

void Bridge::post_blocking(std::function<void()> work) {
  boost::asio::post(pool_, std::move(work));
}

BridgeReply Bridge::run_now(const BridgeRequest& request) {
  const Command* command = table_.find(request.command);
  if (!command) return failure_reply("Unknown command: " + request.command);
  CheckedArgs checked = check_arguments(*command, request.body, request.qz_header);
  if (checked.refusal) return failure_reply(*checked.refusal);
  return execute(*command, request, checked.args, false);
}

}  // namespace orveli
