/*
 * Connects the session commands to one shared SessionStore. Each handler takes its arguments from
 * the context, calls the store through store() and wraps the answer as JSON, bytes or null. The
 * store is made at the first request under store_mutex, which guards the pointer alone; the store
 * does its own locking. A missing data folder or a missing list of tabs ends the command with
 * CommandFailure.
 */
#include "session/session_commands.h"

#include <mutex>

#include "lib/command.h"
#include "platform/platform.h"

namespace orveli {

namespace {

std::mutex store_mutex;
std::shared_ptr<SessionStore> store_in_use;

// The reference outlives the local pointer because store_in_use also holds the store, as long as
// nothing replaces it meanwhile.
SessionStore& store() {
  std::shared_ptr<SessionStore> store = session_store();
  if (!store) throw CommandFailure("There is no data folder to keep unsaved work in");
  return *store;
}

std::string text_arg(const Json& args, const char* name) { return args.at(name).get<std::string>(); }

}  // namespace

std::shared_ptr<SessionStore> session_store() {
  std::lock_guard lock(store_mutex);
  if (!store_in_use) {
    // Without a data folder the pointer stays null, and the next call tries again.
    if (auto root = SessionStore::default_root())
      store_in_use = std::make_shared<SessionStore>(*root, platform::process_id(), platform::process_alive);
  }
  return store_in_use;
}

void use_session_store(std::shared_ptr<SessionStore> store) {
  std::lock_guard lock(store_mutex);
  store_in_use = std::move(store);
}

void add_session_commands(CommandTable& table) {
  const ArgSpec claim{"claim", ArgType::Text};
  table.add(Command{"session_load", RunMode::Pooled, ArgSource::JsonBody, {claim},
                    [](CommandContext& context) { return CommandResult::json(store().load(text_arg(context.args, "claim"))); }});
  table.add(Command{"session_text", RunMode::Pooled, ArgSource::JsonBody, {{"name", ArgType::Text}, {"file", ArgType::Text}},
                    [](CommandContext& context) {
                      return CommandResult::binary(store().read_text(text_arg(context.args, "name"), text_arg(context.args, "file")));
                    }});
  // The whole args object goes along, so optional fields not declared here, such as keep and ifId,
  // reach write_text.
  table.add(Command{"session_write", RunMode::Pooled, ArgSource::QzHeader,
                    {claim, {"key", ArgType::Text}, {"tag", ArgType::Text}, {"append", ArgType::Bool}, {"last", ArgType::Bool},
                     {"total", ArgType::Number}},
                    [](CommandContext& context) {
                      return CommandResult::json(
                          store().write_text(text_arg(context.args, "claim"), text_arg(context.args, "key"), context.args, context.raw_body()));
                    }});
  table.add(Command{"session_save", RunMode::Pooled, ArgSource::JsonBody, {claim},
                    [](CommandContext& context) {
                      // The index is not among the declared arguments, so its presence is checked
                      // by hand; save_index checks its form.
                      auto index = context.args.find("index");
                      if (index == context.args.end()) throw CommandFailure("A session needs its list of tabs");
                      store().save_index(text_arg(context.args, "claim"), *index);
                      return CommandResult::null();
                    }});
  table.add(Command{"session_drop", RunMode::Pooled, ArgSource::JsonBody, {claim, {"name", ArgType::Text}},
                    [](CommandContext& context) {
                      // Optional: a missing or non-boolean value counts as false, which removes
                      // the session instead of setting it aside.
                      auto aside = context.args.find("aside");
                      store().drop(text_arg(context.args, "claim"), text_arg(context.args, "name"),
                                   aside != context.args.end() && aside->is_boolean() && aside->get<bool>());
                      return CommandResult::null();
                    }});
}

}  // namespace orveli
