/*
 * Translates between system paths and addresses, which are a drive letter plus a list of names.
 * One direction finds the drive's root and joins checked names onto it; the other picks the drive
 * whose root is the longest match and splits the rest into names. Both rely on the drive list held
 * in AppState, enumerating drives when it lacks what they need. Failures are thrown as
 * CommandFailure, and the two commands at the end expose both directions to the page.
 */
#include "path/address.h"

#include "drives/drives.h"
#include "lib/command_table.h"
#include "platform/platform.h"

namespace orveli {

std::string normalise_drive_letter(std::string_view drive) {
  if (drive.size() != 1) throw CommandFailure("Bad drive");
  char c = drive[0];
  if (c >= 'a' && c <= 'z') c = char(c - 32);
  if (c < 'A' || c > 'Z') throw CommandFailure("Bad drive");
  return std::string(1, c);
}

// A ".." name is refused and a forbidden character cannot slip in a further level, so the text
// never steps above the root by its names. With no names the root comes back unchanged.
std::string join_address(const std::string& root, const std::vector<std::string>& names, const PathRules& rules) {
  std::string result = root;
  for (const std::string& name : names) {
    bool bad = name.empty() || name == ".." || name.find('\0') != std::string::npos ||
               name.find_first_of(rules.forbidden) != std::string::npos;
    if (bad) {
      // A NUL cannot travel inside the sentence; it is shown as U+FFFD.
      std::string shown = name;
      for (size_t at; (at = shown.find('\0')) != std::string::npos;) shown.replace(at, 1, "\xEF\xBF\xBD");
      throw CommandFailure("Invalid name: " + shown);
    }
    if (name == ".") continue;
    // A separator is added only where the text doesn't already end in one: root "/" with "a" gives
    // "/a", not "//a".
    if (result.empty() || result.back() != rules.sep) result.push_back(rules.sep);
    result += name;
  }
  return result;
}

namespace {

// A root of "/" becomes "", a key of length 0 that any path starting with a separator matches.
std::string trim_trailing_separators(std::string_view root, const PathRules& rules) {
  while (!root.empty() && rules.separators.find(root.back()) != std::string_view::npos) root.remove_suffix(1);
  return std::string(root);
}

}  // namespace

// The longest matching root wins, so a mounted drive beats the one containing it. With roots "/"
// and "/media/usb", the text "/media/usb/x" matches both with lengths 0 and 10, and the answer is
// the second drive with path ["x"].
std::optional<Address> match_drive(std::string_view text, const std::map<std::string, std::string>& drives,
                                   const PathRules& rules) {
  const std::string subject = rules.case_insensitive ? fold_case(text) : std::string(text);
  const std::string* best_letter = nullptr;
  size_t best_length = 0;
  size_t best_raw_length = 0;
  for (const auto& [letter, root] : drives) {
    std::string bare = trim_trailing_separators(root, rules);
    std::string key = rules.case_insensitive ? fold_case(bare) : bare;
    if (key.empty() && subject.empty()) continue;  // an empty text is no path at all
    if (subject.compare(0, key.size(), key) != 0) continue;
    // The match must end at a whole name: "/media/usb" doesn't claim "/media/usb2". For an empty
    // key this requires a leading separator, so a relative "notes" is not placed on the "/" drive.
    bool boundary = subject.size() == key.size() || rules.separators.find(subject[key.size()]) != std::string_view::npos;
    if (!boundary) continue;
    // The strict ">" means that of two drives with equally long roots, the first letter in map
    // order is kept.
    if (!best_letter || key.size() > best_length) {
      best_letter = &letter;
      best_length = key.size();
      best_raw_length = bare.size();
    }
  }
  if (!best_letter) return std::nullopt;
  // Folding can change a text's length, so the matched part of the original is measured
  // on the original root; drive roots are ASCII in practice ("C:", "/media/usb").
  Address address{*best_letter, {}};
  // The length is clamped because substr throws when its start lies past the end of the text.
  std::string_view rest = text.substr(std::min(best_raw_length, text.size()));
  size_t start = 0;
  while (start <= rest.size()) {
    size_t end = rest.find_first_of(rules.separators, start);
    if (end == std::string_view::npos) end = rest.size();
    // Leading or doubled separators produce empty names, which are skipped: "/a//b" gives "a" and
    // "b".
    std::string_view name = rest.substr(start, end - start);
    // "." and ".." are dropped, not applied: an address never climbs above its drive.
    if (!name.empty() && name != "." && name != "..") address.path.emplace_back(name);
    start = end + 1;
  }
  return address;
}

// Tries the known root first, then a fresh enumeration, and last a direct probe of the letter, so
// the costlier steps run only when the earlier ones found nothing.
std::string resolve_address(AppState& state, std::string_view drive, const std::vector<std::string>& path) {
  std::string letter = normalise_drive_letter(drive);
  std::optional<std::string> root = state.drive_root(letter);
  if (!root) {
    enumerate_drives(state);
    root = state.drive_root(letter);
  }
  if (!root) root = platform::probe_drive_root(letter);
  if (!root) throw CommandFailure("The system cannot find the drive specified (" + letter + ":).");
  return join_address(*root, path, platform::path_rules());
}

// Drives are enumerated only when none are known; otherwise the current list decides the answer.
Address locate_path(AppState& state, std::string_view text) {
  if (state.drives_empty()) enumerate_drives(state);
  auto address = match_drive(text, state.drives(), platform::path_rules());
  if (!address) throw CommandFailure(std::string(text) + " is not on a known drive.");
  return *address;
}

// Missing keys or wrong types would throw JSON exceptions here, so a command using this must
// declare both arguments for the check that runs before it.
std::string resolve_args(const CommandContext& context, const char* drive_key, const char* path_key) {
  return resolve_address(context.state, context.args.at(drive_key).get<std::string>(),
                         context.args.at(path_key).get<std::vector<std::string>>());
}

Json address_json(const Address& address) {
  Json json = Json::object();
  json["drive"] = address.drive;
  json["path"] = address.path;
  return json;
}

void add_path_commands(CommandTable& table) {
  table.add(Command{"fs_abs", RunMode::Sync, ArgSource::JsonBody,
                    {{"drive", ArgType::Text}, {"path", ArgType::TextList}},
                    [](CommandContext& context) { return CommandResult::json(resolve_args(context)); }});
  table.add(Command{"fs_locate", RunMode::Sync, ArgSource::JsonBody, {{"paths", ArgType::TextList}},
                    [](CommandContext& context) {
                      Json answers = Json::array();
                      for (const auto& path : context.args.at("paths")) {
                        // The try sits inside the loop so that one path on no known drive yields
                        // null in its own place, keeping answers in step with the paths asked
                        // about.
                        try {
                          answers.push_back(address_json(locate_path(context.state, path.get<std::string>())));
                        } catch (const CommandFailure&) {
                          answers.push_back(nullptr);
                        }
                      }
                      return CommandResult::json(std::move(answers));
                    }});
}

}  // namespace orveli
