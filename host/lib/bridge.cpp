#include "lib/bridge.h"

#include <boost/asio/post.hpp>
#include <exception>
#include <thread>

namespace orveli {

BridgeReply failure_reply(const std::string& text) {
  return BridgeReply{400, "text/plain; charset=utf-8", text};
}

namespace {

unsigned pool_size(unsigned requested) {
  if (requested) return requested;
  // File work blocks; a few more threads than cores keeps a slow disk from starving
  // quick commands.
  return std::max(4u, std::thread::hardware_concurrency() * 2);
}

}  // namespace

Bridge::Bridge(AppState& state, CommandTable table, EventSink events, unsigned workers)
    : state_(state), table_(std::move(table)), events_(std::move(events)), pool_(pool_size(workers)) {}

Bridge::~Bridge() {
  pool_.join();
}

BridgeReply Bridge::execute(const Command& command, const BridgeRequest& request, const Json& args) {
  ProgressSender progress = [](const Json&) {};
  auto channel = args.find("progress");
  if (channel != args.end() && channel->is_number() && events_) {
    uint32_t id = channel->get<uint32_t>();
    progress = [this, id](const Json& message) { events_(id, message); };
  }
  CommandContext context{state_, args, request.body, std::move(progress)};
  try {
    CommandResult result = command.run(context);
    if (result.raw) return BridgeReply{200, "application/octet-stream", std::move(result.bytes)};
    return BridgeReply{200, "application/json", result.value.dump(-1, ' ', false, Json::error_handler_t::replace)};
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
  if (command->mode == RunMode::Sync) {
    done(execute(*command, request, checked.args));
    return;
  }
  boost::asio::post(pool_, [this, command, request = std::move(request), args = std::move(checked.args),
                            done = std::move(done)]() mutable { done(execute(*command, request, args)); });
}

BridgeReply Bridge::run_now(const BridgeRequest& request) {
  const Command* command = table_.find(request.command);
  if (!command) return failure_reply("Unknown command: " + request.command);
  CheckedArgs checked = check_arguments(*command, request.body, request.qz_header);
  if (checked.refusal) return failure_reply(*checked.refusal);
  return execute(*command, request, checked.args);
}

}  // namespace orveli
