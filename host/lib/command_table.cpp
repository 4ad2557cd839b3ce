/*
 * Keeps commands by name and checks a request's arguments before the command runs. check_arguments
 * takes the text from the body or the decoded header, parses it and tests each declared argument
 * with has_type; the first problem ends the check with a sentence for the user. Arguments that
 * were not declared are passed on unchecked.
 */
#include "lib/command_table.h"

#include <cmath>
#include <limits>

namespace orveli {

void CommandTable::add(Command command) {
  // The name is copied first because the command itself is moved in the next call. Adding a name
  // again replaces the earlier command.
  std::string name = command.name;
  commands_.insert_or_assign(std::move(name), std::move(command));
}

const Command* CommandTable::find(std::string_view name) const {
  auto it = commands_.find(name);
  return it == commands_.end() ? nullptr : &it->second;
}

std::optional<std::string> percent_decode(std::string_view text) {
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Only % is special; a plus sign stays a plus sign and does not become a space.
    if (text[i] != '%') {
      out.push_back(text[i]);
      continue;
    }
    // Both digits must be there: "%4" is refused, while "%41" gives 4 * 16 + 1 = 65, the letter A.
    if (i + 2 >= text.size()) return std::nullopt;
    int hi = hex(text[i + 1]);
    int lo = hex(text[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out.push_back(static_cast<char>(hi * 16 + lo));
    i += 2;
  }
  return out;
}

namespace {

const char* type_phrase(ArgType type) {
  switch (type) {
    case ArgType::Text: return "a text";
    case ArgType::TextList: return "a list of texts";
    case ArgType::Bool: return "true or false";
    case ArgType::Number: return "a number";
    case ArgType::NumberOrNull: return "a non-negative number or null";
    case ArgType::Unsigned32: return "a whole number from 0 to 4294967295";
  }
  return "a value";
}

bool has_type(const Json& value, ArgType type) {
  switch (type) {
    case ArgType::Text:
      return value.is_string();
    case ArgType::TextList:
      if (!value.is_array()) return false;
      // An empty array passes as a list of texts.
      for (const auto& item : value)
        if (!item.is_string()) return false;
      return true;
    case ArgType::Bool:
      return value.is_boolean();
    case ArgType::Number:
      return value.is_number() && std::isfinite(value.get<double>());
    case ArgType::NumberOrNull:
      return value.is_null() || (value.is_number() && std::isfinite(value.get<double>()) && value.get<double>() >= 0);
    case ArgType::Unsigned32: {
      if (!value.is_number()) return false;
      // The JSON library's is_number_integer is also true for unsigned values, so these are
      // settled here in their own type; the next line then deals with signed ones such as -1.
      if (value.is_number_unsigned()) return value.get<uint64_t>() <= std::numeric_limits<uint32_t>::max();
      if (value.is_number_integer()) return value.get<int64_t>() >= 0 && value.get<int64_t>() <= std::numeric_limits<uint32_t>::max();
      double d = value.get<double>();
      // A number written with a fraction part passes if it is whole: 3.0 is accepted, but 3.5 is
      // refused because its floor is 3.
      return std::isfinite(d) && d >= 0 && d <= std::numeric_limits<uint32_t>::max() && std::floor(d) == d;
    }
  }
  return false;
}

}  // namespace

CheckedArgs check_arguments(const Command& command, std::string_view json_body, std::string_view qz_header) {
  const std::string& name = command.name;
  std::string text;
  if (command.source == ArgSource::QzHeader) {
    // Unlike an empty body, an empty header is refused, even for a command that declares no
    // arguments.
    if (qz_header.empty()) return {nullptr, "The command " + name + " needs its arguments in the x-qz header"};
    auto decoded = percent_decode(qz_header);
    if (!decoded) return {nullptr, "The x-qz header of " + name + " is not percent-encoded correctly"};
    text = std::move(*decoded);
  } else {
    text.assign(json_body);
  }
  // An empty body means no arguments; anything else must be one JSON object.
  Json args = Json::object();
  if (text.find_first_not_of(" \t\r\n") != std::string::npos) {
    // The false turns exceptions off, so broken JSON comes back as a discarded value and is
    // refused below with a sentence.
    args = Json::parse(text, nullptr, false);
    if (args.is_discarded() || !args.is_object())
      return {nullptr, "The arguments of " + name + " are not a JSON object"};
  }
  for (const ArgSpec& spec : command.args) {
    auto it = args.find(spec.name);
    // Presence is tested apart from type: an argument that may be null must still be sent, as
    // null.
    if (it == args.end()) return {nullptr, "The command " + name + " is missing its argument " + spec.name};
    if (!has_type(*it, spec.type))
      return {nullptr, "The argument " + spec.name + " of " + name + " must be " + type_phrase(spec.type)};
  }
  return {std::move(args), std::nullopt};
}

}  // namespace orveli
