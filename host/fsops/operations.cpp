/*
 * Hands an operation's number from two synchronous commands to the shared state, and turns a set
 * cancel flag into a CommandFailure that unwinds the caller.
 */
#include "fsops/operations.h"

namespace orveli {

void throw_if_cancelled(const CancelFlag& flag) {
  // A null flag counts as not cancelled; it is tested first because loading through it would be
  // undefined.
  if (flag && flag->load()) throw CommandFailure("Cancelled");
}

void add_operation_commands(CommandTable& table) {
  table.add(Command{"fs_cancel", RunMode::Sync, ArgSource::JsonBody, {{"op", ArgType::Unsigned32}},
                    [](CommandContext& context) {
                      context.state.cancel(context.args.at("op").get<uint32_t>());
                      return CommandResult::null();
                    }});
  table.add(Command{"fs_op_done", RunMode::Sync, ArgSource::JsonBody, {{"op", ArgType::Unsigned32}},
                    [](CommandContext& context) {
                      context.state.forget(context.args.at("op").get<uint32_t>());
                      return CommandResult::null();
                    }});
}

}  // namespace orveli
