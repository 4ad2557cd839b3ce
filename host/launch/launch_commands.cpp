/*
 * Hands paths, command lines and web addresses to the platform's launchers. Each command body
 * gathers its arguments, calls one member of the shared launchers() record and turns a returned
 * failure text into a CommandFailure; success answers JSON null. Web addresses pass
 * is_openable_url first, because they go to the same open_default launcher as file paths.
 */
#include "launch/launch_commands.h"

#include "lib/utf8.h"
#include "path/address.h"
#include "platform/platform.h"

namespace orveli {

Launchers& launchers() {
  // Built on the first call and handed out by reference, so a replaced member takes effect for
  // later commands.
  static Launchers current{platform::open_with_default, platform::run_command_line, platform::open_terminal};
  return current;
}

namespace {

// Unicode white space (the White_Space property), line breaks and tabs included.
bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

}  // namespace

bool is_openable_url(std::string_view url) {
  if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) return false;
  // Advances by whole characters, so each code point is judged rather than each byte: a no-break
  // space (C2 A0) is refused as U+00A0, while an accented e (C3 A9) passes.
  for (size_t i = 0; i < url.size();) {
    const Utf8Char decoded = decode_utf8_at(url, i);
    if (!decoded.code) return false;  // not text
    char32_t cp = *decoded.code;
    // Control characters (NUL included) could end or bend the address on its way to the
    // opener's command line.
    if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) return false;
    // Tabs and line breaks were already refused as control characters; this catches the plain
    // space and the wider Unicode ones.
    if (cp == U'"' || is_white_space(cp)) return false;
    i += decoded.length;
  }
  return true;
}

namespace {

CommandResult open_command(CommandContext& context) {
  std::string path = resolve_args(context);
  if (auto failure = launchers().open_default(path)) throw CommandFailure("Cannot open " + path + ": " + *failure);
  return CommandResult::null();
}

CommandResult run_command(CommandContext& context) {
  std::string folder = resolve_args(context);
  const std::string line = context.args.at("line").get<std::string>();
  // The user's own command line goes to /bin/sh as it stands: running it is the point.
  if (auto failure = launchers().run_line(folder, line))
    throw CommandFailure("Cannot run \"" + line + "\": " + *failure);
  return CommandResult::null();
}

CommandResult terminal_command(CommandContext& context) {
  std::string folder = resolve_args(context);
  if (auto failure = launchers().terminal(folder)) throw CommandFailure("Cannot open a terminal: " + *failure);
  return CommandResult::null();
}

CommandResult open_url_command(CommandContext& context) {
  const std::string url = context.args.at("url").get<std::string>();
  if (!is_openable_url(url)) throw CommandFailure("Only http(s) links can be opened");
  if (auto failure = launchers().open_default(url)) throw CommandFailure("Cannot open " + url + ": " + *failure);
  return CommandResult::null();
}

}  // namespace

void add_launch_commands(CommandTable& table) {
  const ArgSpec drive{"drive", ArgType::Text};
  const ArgSpec path{"path", ArgType::TextList};
  // The specs declared here are checked before a body runs, which is why the bodies read "line"
  // and "url" without testing them. Pooled mode keeps a slow launcher off the shell's main thread.
  table.add(Command{"sys_open", RunMode::Pooled, ArgSource::JsonBody, {drive, path}, open_command});
  table.add(Command{"sys_run", RunMode::Pooled, ArgSource::JsonBody, {drive, path, {"line", ArgType::Text}}, run_command});
  table.add(Command{"sys_terminal", RunMode::Pooled, ArgSource::JsonBody, {drive, path}, terminal_command});
  table.add(Command{"sys_open_url", RunMode::Pooled, ArgSource::JsonBody, {{"url", ArgType::Text}}, open_url_command});
}

}  // namespace orveli
