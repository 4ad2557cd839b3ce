/*
 * Puts the running program's folder on the stored PATH when no equivalent entry is there. The
 * folder is cut from the executable's path, then compared with each piece of the PATH in a
 * normalised form, and appended only if nothing matches. Storage goes through EnvironmentStore, so
 * the comparison logic is the same whichever store is passed in. A change is announced only after
 * a successful write.
 */
#include "lib/path_registration.h"

#include <iostream>

#include "platform/platform.h"

namespace orveli {

namespace {

bool is_white(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && is_white(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_white(text.back())) text.remove_suffix(1);
  return text;
}

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = char(x + 32);
    if (y >= 'A' && y <= 'Z') y = char(y + 32);
    if (x != y) return false;
  }
  return true;
}

// The exact name is tried first, so of two variables differing only in case the one spelled as
// asked wins. An unknown name gives "", so "%NOSUCH%\bin" becomes "\bin".
std::string lookup(std::string_view name, EnvironmentStore& store) {
  if (auto exact = store.variable(name)) return *exact;
  for (const auto& [key, value] : store.variables())
    if (equal_ignoring_ascii_case(key, name)) return value;
  return "";
}

// Works in one pass from left to right: a substituted value is not scanned again, so a "%" inside
// it stays literal.
std::string expand_references(std::string_view text, EnvironmentStore& store) {
  std::string out;
  size_t at = 0;
  while (at < text.size()) {
    size_t open = text.find('%', at);
    if (open == std::string_view::npos) break;
    size_t close = text.find('%', open + 1);
    if (close == std::string_view::npos) break;  // a lone "%" stays as it is
    out.append(text.substr(at, open - at));
    out += lookup(text.substr(open + 1, close - open - 1), store);
    at = close + 1;
  }
  out.append(text.substr(at));
  return out;
}

// Reads as "no value, no error" and reports each write as done, so registration runs to its end
// without effect or message.
class NoopEnvironmentStore final : public EnvironmentStore {
 public:
  ReadResult read_path() override { return {}; }
  std::string write_path(const PathValue&) override { return ""; }
  void broadcast_change() override {}
  std::optional<std::string> variable(std::string_view) override { return std::nullopt; }
  std::vector<std::pair<std::string, std::string>> variables() override { return {}; }
};

}  // namespace

std::string normalise_path_entry(std::string_view entry, EnvironmentStore& store) {
  std::string expanded = expand_references(entry, store);
  std::string_view text = trim(expanded);
  while (!text.empty() && text.front() == '"') text.remove_prefix(1);
  while (!text.empty() && text.back() == '"') text.remove_suffix(1);
  while (!text.empty() && (text.back() == '\\' || text.back() == '/')) text.remove_suffix(1);
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c + 32);
  return out;
}

std::string register_folder_on_path(const std::string& program_folder, EnvironmentStore& store, std::ostream& errors) {
  auto fail = [&](const std::string& reason) {
    errors << "Orveli: could not register on the PATH: " << reason << '\n';
    return reason;
  };
  EnvironmentStore::ReadResult current = store.read_path();
  // A failed read must stop here: carried on as an empty value, it would lead to a PATH holding
  // only this folder.
  if (!current.error.empty()) return fail(current.error);
  EnvironmentStore::PathValue value = current.value.value_or(EnvironmentStore::PathValue{});

  const std::string wanted = normalise_path_entry(program_folder, store);
  size_t start = 0;
  // The "<=" also visits an empty last piece. For "a;b" (size 3) start is 0, then 2, then 4, which
  // ends the loop.
  while (start <= value.text.size()) {
    size_t end = value.text.find(';', start);
    if (end == std::string::npos) end = value.text.size();
    if (normalise_path_entry(std::string_view(value.text).substr(start, end - start), store) == wanted) return "";
    start = end + 1;
  }

  // The stored type is kept so that references in the existing text go on being treated as before.
  // A blank PATH becomes the folder alone, without a leading ";".
  EnvironmentStore::PathValue next{program_folder, value.type};
  if (!trim(value.text).empty()) next.text = value.text + ";" + program_folder;
  if (std::string error = store.write_path(next); !error.empty()) return fail(error);
  store.broadcast_change();
  return "";
}

#if !defined(_WIN32)
EnvironmentStore& platform_environment_store() {
  static NoopEnvironmentStore store;
  return store;
}
#endif

void register_on_path() {
  platform::ExecutablePath exe = platform::executable_path();
  if (!exe.path) {
    std::cerr << "Orveli: could not register on the PATH: Cannot find the program path: " << exe.error << '\n';
    return;
  }
  const std::string& path = *exe.path;
  auto cut = path.find_last_of(std::string(platform::path_rules().separators));
  if (cut == std::string::npos) {
    std::cerr << "Orveli: could not register on the PATH: The program has no directory\n";
    return;
  }
  // For "/opt/orveli/orveli" cut is 11, giving "/opt/orveli"; for a program directly under the
  // root cut is 0, and one character is kept so the folder is "/" and not empty.
  std::string folder = path.substr(0, cut == 0 ? 1 : cut);
  register_folder_on_path(folder, platform_environment_store(), std::cerr);
}

}  // namespace orveli
