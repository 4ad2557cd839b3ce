/*
 * Registers four commands in the table, each a thin step from JSON arguments through the
 * association service to a JSON answer. They share the one environment of assoc_environment(), and
 * the changing ones pass through change_result_json.
 */
#include "assoc/assoc_commands.h"

#include "assoc/assoc_service.h"

namespace orveli {
namespace {

// Both at() and get() throw when the member is missing or is not a list of texts, so a command
// using this must declare `exts` in its specification.
std::vector<std::string> extensions_of(const CommandContext& context) {
  return context.args.at("exts").get<std::vector<std::string>>();
}

}  // namespace

void add_assoc_commands(CommandTable& table) {
  const ArgSpec exts{"exts", ArgType::TextList};
  table.add(Command{"assoc_status", RunMode::Pooled, ArgSource::JsonBody, {exts}, [](CommandContext& context) {
                      return CommandResult::json(assoc_status(assoc_environment(), extensions_of(context)));
                    }});
  table.add(Command{"assoc_set", RunMode::Pooled, ArgSource::JsonBody, {exts}, [](CommandContext& context) {
                      return CommandResult::json(change_result_json(assoc_set(assoc_environment(), extensions_of(context))));
                    }});
  table.add(Command{"assoc_restore", RunMode::Pooled, ArgSource::JsonBody, {exts}, [](CommandContext& context) {
                      return CommandResult::json(
                          change_result_json(assoc_restore(assoc_environment(), extensions_of(context))));
                    }});
  // Takes no arguments: the extensions come from the backup file itself.
  table.add(Command{"assoc_restore_all", RunMode::Pooled, ArgSource::JsonBody, {}, [](CommandContext&) {
                      return CommandResult::json(change_result_json(assoc_restore_all(assoc_environment())));
                    }});
}

}  // namespace orveli
