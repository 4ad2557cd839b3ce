// Adding the program's folder to the user's PATH once, whatever form it already has there.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "lib/path_registration.h"

namespace orveli {
namespace {

// An environment store in memory, counting what register_folder_on_path does to it.
class MemoryStore : public EnvironmentStore {
 public:
  // nullopt means there is no value at all, which is distinct from a value with empty text.
  std::optional<PathValue> value;
  // An empty string means success, both here and in what write_path returns.
  std::string read_error, write_error;
  std::map<std::string, std::string> environment;
  int writes = 0, broadcasts = 0;

  ReadResult read_path() override { return {value, read_error}; }
  // A refused write returns before anything changes, so `writes` counts successful writes only.
  std::string write_path(const PathValue& next) override {
    if (!write_error.empty()) return write_error;
    ++writes;
    value = next;
    return "";
  }
  void broadcast_change() override { ++broadcasts; }
  // The lookup is case-sensitive. A reference such as %localappdata% misses here and can be
  // resolved only by searching the list from variables().
  std::optional<std::string> variable(std::string_view name) override {
    auto it = environment.find(std::string(name));
    if (it == environment.end()) return std::nullopt;
    return it->second;
  }
  std::vector<std::pair<std::string, std::string>> variables() override { return {environment.begin(), environment.end()}; }
};

// Mixed case on purpose, so a lower-case entry is recognised only through the normalised form.
const std::string kFolder = "C:\\Users\\Ann\\AppData\\Local\\Orveli";

TEST(NormalisePathEntry, GivesOneComparisonForm) {
  MemoryStore store;
  store.environment = {{"LOCALAPPDATA", "C:\\Users\\Ann\\AppData\\Local"}, {"Home", "C:\\Users\\Ann"}};
  // In the first row the outer spaces go, then the quotes, then the trailing backslash, and the
  // rest is lowered. An unknown variable expands to nothing, so "%MISSING%\x" leaves "\x".
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"  \"C:\\Users\\ANN\\AppData\\Local\\Orveli\\\"  ", "c:\\users\\ann\\appdata\\local\\orveli"},
      {"%LOCALAPPDATA%\\Orveli/", "c:\\users\\ann\\appdata\\local\\orveli"},
      {"%localappdata%\\Orveli", "c:\\users\\ann\\appdata\\local\\orveli"},  // any-case fallback
      {"%HOME%\\x", "c:\\users\\ann\\x"},
      {"%MISSING%\\x", "\\x"},
      {"50%\\x", "50%\\x"},  // a lone % stays
      {"ÄB\\", "Äb"},         // only ASCII is lowered
  };
  for (const auto& [entry, expected] : cases) EXPECT_EQ(normalise_path_entry(entry, store), expected) << entry;
}

TEST(RegisterOnPath, RecognisesTheFolderInAnyEquivalentForm) {
  // The folder appears as one entry among others, quoted, with either trailing slash, and through
  // a variable. Missing one of these forms would add a duplicate entry.
  for (const std::string& existing : {std::string("C:\\Windows;c:\\users\\ann\\appdata\\local\\orveli"),
                                      std::string("\"C:\\Users\\Ann\\AppData\\Local\\Orveli\""),
                                      std::string("C:\\Users\\Ann\\AppData\\Local\\Orveli\\;D:\\tools"),
                                      std::string("C:\\Users\\Ann\\AppData\\Local\\Orveli/"),
                                      std::string("%LOCALAPPDATA%\\Orveli")}) {
    MemoryStore store;
    store.environment = {{"LOCALAPPDATA", "C:\\Users\\Ann\\AppData\\Local"}};
    store.value = EnvironmentStore::PathValue{existing, EnvironmentStore::ValueType::Plain};
    std::ostringstream errors;
    EXPECT_EQ(register_folder_on_path(kFolder, store, errors), "") << existing;
    EXPECT_EQ(store.writes, 0) << existing;
    EXPECT_EQ(store.broadcasts, 0) << existing;
    EXPECT_EQ(errors.str(), "");
  }
}

TEST(RegisterOnPath, AppendsOnceAndKeepsTheValuesType) {
  MemoryStore store;
  // The text already ends in ";" and a separator is added regardless, which gives the ";;"
  // expected below.
  store.value = EnvironmentStore::PathValue{"%USERPROFILE%\\bin;", EnvironmentStore::ValueType::Expandable};
  std::ostringstream errors;
  register_folder_on_path(kFolder, store, errors);
  register_folder_on_path(kFolder, store, errors);  // a second start
  EXPECT_EQ(store.writes, 1);
  EXPECT_EQ(store.broadcasts, 1);
  EXPECT_EQ(store.value->text, "%USERPROFILE%\\bin;;" + kFolder) << "references stay unexpanded; the old ';' stays";
  // The text still holds %USERPROFILE%, so writing it back as Plain would change how the reference
  // is treated.
  EXPECT_EQ(store.value->type, EnvironmentStore::ValueType::Expandable);
}

TEST(RegisterOnPath, CreatesOrReplacesAnEmptyValueWithTheFolderAlone) {
  MemoryStore missing;
  std::ostringstream errors;
  register_folder_on_path(kFolder, missing, errors);
  ASSERT_TRUE(missing.value);
  EXPECT_EQ(missing.value->text, kFolder);
  EXPECT_EQ(missing.value->type, EnvironmentStore::ValueType::Plain);

  MemoryStore spaces;
  // Four spaces count as empty: the folder replaces them instead of following them after a ";".
  spaces.value = EnvironmentStore::PathValue{"    ", EnvironmentStore::ValueType::Plain};
  register_folder_on_path(kFolder, spaces, errors);
  EXPECT_EQ(spaces.value->text, kFolder);
}

TEST(RegisterOnPath, WritesOneLineToTheErrorStreamOnFailure) {
  MemoryStore unreadable;
  // `value` is unset here as well, so only the error text tells an unreadable PATH from a missing
  // one, which would be created.
  unreadable.read_error = "Cannot read the registry value (Path): error 234";
  std::ostringstream errors;
  // The caller gets the bare error text; the program's prefix and the line end go to the stream
  // only.
  EXPECT_EQ(register_folder_on_path(kFolder, unreadable, errors), unreadable.read_error);
  EXPECT_EQ(errors.str(), "Orveli: could not register on the PATH: Cannot read the registry value (Path): error 234\n");

  MemoryStore unwritable;
  unwritable.write_error = "Cannot write the registry value (Path): error 5";
  std::ostringstream more;
  register_folder_on_path(kFolder, unwritable, more);
  EXPECT_EQ(more.str(), "Orveli: could not register on the PATH: Cannot write the registry value (Path): error 5\n");
  // Nothing was stored, so there is no change to announce.
  EXPECT_EQ(unwritable.broadcasts, 0);
}

}  // namespace
}  // namespace orveli
