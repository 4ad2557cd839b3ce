// File associations over an in-memory registry: normalisation, status records, taking an
// extension with its first original kept, restoring with verification, the backup file and
// its location, and the four commands through the bridge.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "assoc/assoc_service.h"
#include "assoc/extension.h"
#include "platform/platform.h"
#include "sandbox.h"

namespace orveli::test {
namespace {

// HKEY_CURRENT_USER in memory: key names compare without ASCII case, as the registry's do.
class MemoryRegistry final : public ClassesRegistry {
 public:
  std::map<std::string, std::optional<std::string>> keys;  // lower-cased key -> default value
  std::set<std::string> refused_writes;                     // keys whose writes fail
  bool ignore_writes = false;                               // writes "succeed" but do nothing
  std::vector<std::string> written;                         // keys in the order written
  std::vector<std::string> read;                            // keys in the order read

  // Only A to Z are changed; bytes of other scripts stay as they are, so keys that differ in the
  // case of such letters remain distinct.
  static std::string fold(std::string key) {
    for (char& c : key)
      if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return key;
  }
  std::string unavailable_reason() const override { return ""; }
  // A missing key and a key without a default value both answer nullopt; tests that must tell them
  // apart use has_key. The read is logged even when nothing is found.
  std::optional<std::string> read_default(const std::string& key) override {
    read.push_back(key);
    auto it = keys.find(fold(key));
    return it == keys.end() ? std::nullopt : it->second;
  }
  std::optional<std::string> write_default(const std::string& key, const std::string& value) override {
    // The comparison is exact and not folded, so a test has to name the refused key in the
    // spelling the service uses. A refused write is not logged.
    if (refused_writes.count(key)) return "Access is denied.";
    written.push_back(key);
    // With ignore_writes the call is still logged and still reports success, which lets a test
    // check that the service reads the value back.
    if (!ignore_writes) keys[fold(key)] = value;
    return std::nullopt;
  }
  // Removes the value but leaves the key in place. Clearing is neither logged in written nor
  // stopped by refused_writes.
  std::optional<std::string> clear_default(const std::string& key) override {
    auto it = keys.find(fold(key));
    if (it != keys.end() && !ignore_writes) it->second.reset();
    return std::nullopt;
  }
  void delete_tree(const std::string& key) override {
    // The backslash added to the prefix limits the match to subkeys: deleting "Orveli.md" takes
    // "Orveli.md\shell" along but would leave "Orveli.mdx".
    const std::string prefix = fold(key);
    for (auto it = keys.begin(); it != keys.end();)
      it = it->first == prefix || it->first.rfind(prefix + "\\", 0) == 0 ? keys.erase(it) : std::next(it);
  }
  bool has_key(const std::string& key) const { return keys.count(fold(key)) != 0; }
};

// One test's world: a registry, a temporary folder for the backup, variables and a clock.
struct World {
  Sandbox box;
  MemoryRegistry registry;
  std::map<std::string, std::string> variables;
  uint64_t clock = 1000;
  AssocEnvironment env;

  World() {
    // Points the backup into the sandbox, so a test does not touch a real backup file.
    variables["ORVELI_ASSOC_BACKUP_FILE"] = box.at("state/backup.json");
    env.registry = &registry;
    // The functions stored in env capture this, so a World must stay where it was built: a copy
    // would still read the variables and clock of the first one.
    env.variable = [this](const std::string& name) -> std::optional<std::string> {
      auto it = variables.find(name);
      return it == variables.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
    // Each call returns the current number and then advances it: the first capture is stamped
    // 1000, the second 1001, which lets tests tell which capture they see.
    env.now_ms = [this] { return clock++; };
    env.program_path = [] { return platform::ExecutablePath{"/opt/orveli/orveli", ""}; };
  }
  // Plants a handler straight in the map, past the written log, as if another program had
  // registered it. An empty name means that no readable name is registered.
  void handler(const std::string& ext, const std::string& prog_id, const std::string& name = "") {
    registry.keys[MemoryRegistry::fold("Software\\Classes\\." + ext)] = prog_id;
    if (!name.empty()) registry.keys[MemoryRegistry::fold("Software\\Classes\\" + prog_id)] = name;
  }
  // Goes through read_default and so adds to the read log; a test that checks the log is empty
  // must not call it first.
  std::optional<std::string> value(const std::string& key) { return registry.read_default("Software\\Classes\\" + key); }
  Json status(const std::string& ext) { return assoc_status(env, {ext})[0]; }
  Json backup_json() { return Json::parse(box.get("state/backup.json")); }
};

TEST(AssocExtension, NormalisesEveryWritingOfAnExtensionToOneForm) {
  // Outer blanks go, including the no-break space C2 A0, then leading dots; an inner dot stays, as
  // in "tar.gz". Lower-casing can change the length: the two bytes of İ become three. The literal
  // "a\xFF" "B" is split because B would otherwise be read as part of the hex escape.
  const std::pair<const char*, const char*> cases[] = {
      {".TXT", "txt"},         {" txt ", "txt"},         {"..txt", "txt"},
      {"\xC2\xA0.Md\t", "md"},  {"tar.GZ", "tar.gz"},      {"", ""},
      {"\xC3\x89T\xC3\x89", "\xC3\xA9t\xC3\xA9"},          // ÉTÉ -> été
      {"\xCE\xA3\xCE\x91", "\xCF\x83\xCE\xB1"},             // ΣΑ -> σα
      {"\xD0\x94\xD0\x9E\xD0\x9A", "\xD0\xB4\xD0\xBE\xD0\xBA"},  // ДОК -> док
      {"\xC4\xB0", "i\xCC\x87"},                            // İ -> i + combining dot
      {"\xC4\x80\xC4\x81", "\xC4\x81\xC4\x81"},             // Āā -> āā
      {"a\xFF" "B", "a\xFF" "b"},                           // a stray byte is kept
  };
  for (const auto& [given, expected] : cases) EXPECT_EQ(normalise_extension(given), expected) << given;
}

// An extension must name one key of its own under the user's classes: anything that would
// reach another key (or none) is refused before the registry or the backup is touched.
TEST(AssocExtension, ExtensionsThatCannotNameAKeyAreRefusedBeforeAnyRegistryWork) {
  const std::string kDots = "an extension cannot hold a dot, a slash or a backslash";
  // Normalising comes before these checks: " . " loses its blanks and its dot and is refused as
  // empty, while "txt." keeps the trailing dot and is refused for it. The explicit length 3
  // carries the zero byte into the string.
  const std::pair<std::string, std::string> cases[] = {
      {"", "an extension cannot be empty"},
      {" . ", "an extension cannot be empty"},
      {"tar.gz", kDots},
      {"txt.", kDots},
      {"a/b", kDots},
      {"..\\..\\Software", kDots},
      {"x\x01y", "an extension cannot hold control characters"},
      {std::string("x\0y", 3), "an extension cannot hold control characters"},
      {std::string(65, 'a'), "an extension can be at most 64 bytes long"},
  };
  for (const auto& [given, sentence] : cases) {
    // A new world for each case, so the empty logs and the missing backup below speak for this
    // input alone.
    World world;
    const std::string ext = normalise_extension(given);
    ChangeResult set = assoc_set(world.env, {given});
    EXPECT_TRUE(set.changed.empty()) << given;
    // The failure text opens with the normalised form and not with what was given, so
    // "..\..\Software" is reported without its leading dots.
    EXPECT_EQ(set.failed, std::vector<std::string>{ext + ": " + sentence}) << given;
    EXPECT_EQ(assoc_restore(world.env, {given}).failed, std::vector<std::string>{ext + ": " + sentence}) << given;
    Json status = world.status(given);
    EXPECT_TRUE(status.at("progId").is_null()) << given;
    EXPECT_FALSE(status.at("isOrveli").get<bool>()) << given;
    // Checked after the set, the restore and the status call, so it shows that none of the three
    // reached the registry.
    EXPECT_TRUE(world.registry.read.empty()) << given;
    EXPECT_TRUE(world.registry.written.empty()) << given;
    EXPECT_FALSE(world.box.exists("state/backup.json")) << given;
  }
  // The bound is inclusive, and an extension of another script is as good as any.
  World world;
  // 64 bytes pass where the 65 in the table above fail.
  EXPECT_EQ(assoc_set(world.env, {std::string(64, 'a'), "\xD0\xB4\xD0\xBE\xD0\xBA"}).failed, std::vector<std::string>{});
}

// A backup file edited by hand cannot lead restore_all to another key either.
TEST(AssocRestoreAll, ABackupEntryThatCannotNameAKeyIsRefused) {
  World world;
  // In the raw string, "a\\b" is a JSON escape and decodes to a key with one backslash. The second
  // entry is valid and shows that a refused neighbour does not stop the restore.
  world.box.put("state/backup.json",
                R"({"associations":{"a\\b":{"prog_id":"x","had_value":true,"handler_name":null,"captured_at":1},)"
                R"("md":{"prog_id":null,"had_value":false,"handler_name":null,"captured_at":2}}})");
  ChangeResult result = assoc_restore_all(world.env);
  EXPECT_EQ(result.failed, std::vector<std::string>{"a\\b: an extension cannot hold a dot, a slash or a backslash"});
  EXPECT_EQ(result.changed, std::vector<std::string>{"md"});
  for (const std::string& key : world.registry.written) EXPECT_EQ(key.find("a\\b"), std::string::npos) << key;
}

TEST(AssocSet, TakesTheExtensionAndWritesTheEditorsKeysLast) {
  World world;
  world.handler("md", "MarkdownPad.md", "Markdown document");
  ChangeResult result = assoc_set(world.env, {".MD"});
  EXPECT_EQ(result.changed, std::vector<std::string>{"md"});
  EXPECT_TRUE(result.failed.empty());
  EXPECT_EQ(world.value(".md"), "Orveli.md");
  EXPECT_EQ(world.value("Orveli.md"), "Orveli MD document");
  EXPECT_EQ(world.value("Orveli.md\\DefaultIcon"), "\"/opt/orveli/orveli\",0");
  EXPECT_EQ(world.value("Orveli.md\\shell\\open\\command"), "\"/opt/orveli/orveli\" \"%1\"");
  // The extension's own key must come last: until it is written the old program still opens the
  // files, so a failure halfway does not leave the extension pointing at an incomplete entry.
  EXPECT_EQ(world.registry.written.back(), "Software\\Classes\\.md");

  Json status = world.status("md");
  // Comparing the dumped text fixes the order of the fields as well as their values.
  EXPECT_EQ(status.dump(), Json({{"ext", "md"}, {"progId", "Orveli.md"}, {"handlerName", "Orveli MD document"},
                                 {"isOrveli", true}, {"backedUp", true}, {"backupProgId", "MarkdownPad.md"},
                                 {"backupHandlerName", "Markdown document"}, {"hadValue", true}})
                               .dump());
}

TEST(AssocSet, EveryWritingOfTheSameExtensionActsOnOneKeyAndKeepsTheFirstBackup) {
  World world;
  world.handler("txt", "txtfile", "Text Document");
  for (const char* given : {".TXT", " txt ", "..txt"}) {
    ChangeResult result = assoc_set(world.env, {given});
    EXPECT_EQ(result.changed, std::vector<std::string>{"txt"}) << given;
  }
  // The second and third turns found the editor's own identifier, but the first original stays.
  Json entry = world.backup_json()["associations"]["txt"];
  EXPECT_EQ(entry["prog_id"], "txtfile");
  EXPECT_EQ(entry["handler_name"], "Text Document");
  // 1000 is the clock's first value, so the entry dates from the first turn; a capture made again
  // later would carry a higher number.
  EXPECT_EQ(entry["captured_at"], 1000);
  EXPECT_EQ(world.backup_json()["associations"].size(), 1u);
  // Lookup ignores case, so the trailing space is what makes this key a different one. It would
  // exist if the raw text had been used without trimming.
  EXPECT_FALSE(world.registry.has_key("Software\\Classes\\.TXT "));
}

TEST(AssocRestore, AnExtensionWithoutAPreviousHandlerLosesTheDefaultValueAndTheEditorsKey) {
  World world;
  // No handler is planted, so the backup must record that there was no value, which is a different
  // state from an empty one.
  ASSERT_TRUE(assoc_set(world.env, {"log"}).failed.empty());
  Json entry = world.backup_json()["associations"]["log"];
  EXPECT_TRUE(entry["prog_id"].is_null());
  EXPECT_EQ(entry["had_value"], false);
  EXPECT_TRUE(entry["handler_name"].is_null());

  ChangeResult result = assoc_restore(world.env, {"LOG"});
  EXPECT_EQ(result.changed, std::vector<std::string>{"log"});
  EXPECT_TRUE(result.failed.empty());
  // The key itself stays and only its default value goes. has_key is needed here because reading a
  // default gives nullopt in both cases.
  EXPECT_TRUE(world.registry.has_key("Software\\Classes\\.log"));
  EXPECT_EQ(world.value(".log"), std::nullopt);
  EXPECT_FALSE(world.registry.has_key("Software\\Classes\\Orveli.log"));
  EXPECT_FALSE(world.registry.has_key("Software\\Classes\\Orveli.log\\shell\\open\\command"));
}

TEST(AssocRestore, PutsTheOriginalBackAndKeepsTheBackupForTheNextTurn) {
  World world;
  world.handler("md", "mdfile");
  ASSERT_TRUE(assoc_set(world.env, {"md"}).failed.empty());
  EXPECT_TRUE(assoc_restore(world.env, {"md"}).failed.empty());
  EXPECT_EQ(world.value(".md"), "mdfile");
  Json status = world.status("md");
  EXPECT_EQ(status["isOrveli"], false);
  EXPECT_EQ(status["backedUp"], true);
  // "mdfile" was planted without a readable name, hence the null.
  EXPECT_EQ(status["handlerName"], nullptr);

  // Another program takes it, the editor takes it again: the first original is reused.
  world.handler("md", "Other.md");
  ASSERT_TRUE(assoc_set(world.env, {"md"}).failed.empty());
  EXPECT_TRUE(assoc_restore(world.env, {"md"}).failed.empty());
  EXPECT_EQ(world.value(".md"), "mdfile");
}

TEST(AssocRestore, FailuresAreTextsPerExtension) {
  World world;
  world.handler("md", "mdfile");
  ASSERT_TRUE(assoc_set(world.env, {"md", "txt"}).failed.empty());

  // "ini" was not taken, so it has no backup. It stands first in the list to show that the
  // extension after it is still handled.
  ChangeResult missing = assoc_restore(world.env, {"ini", "md"});
  EXPECT_EQ(missing.failed, std::vector<std::string>{"ini: no backup for this extension"});
  EXPECT_EQ(missing.changed, std::vector<std::string>{"md"});

  world.registry.refused_writes.insert("Software\\Classes\\.md");
  EXPECT_EQ(assoc_restore(world.env, {"md"}).failed,
            std::vector<std::string>{"md: Cannot write the registry (Software\\Classes\\.md): Access is denied."});

  world.registry.refused_writes.clear();
  // The earlier restore left .md at its original, where an ignored write would go unnoticed.
  // Pointing it at the editor again makes the verification fail. The .txt key still holds the
  // editor's identifier from the set above.
  world.handler("md", "Orveli.md");
  world.registry.ignore_writes = true;
  EXPECT_EQ(assoc_restore(world.env, {"md", "txt"}).failed,
            (std::vector<std::string>{"md: restoration could not be verified", "txt: restoration could not be verified"}));
}

TEST(AssocRestoreAll, RestoresEveryBackedUpExtensionInSortedOrder) {
  World world;
  // With no backup file there is nothing to restore, and that is an empty success and not a
  // failure.
  EXPECT_EQ(change_result_json(assoc_restore_all(world.env)).dump(), R"({"changed":[],"failed":[]})");
  world.handler("txt", "txtfile");
  // Taken in the order txt, css, md, so the sorted result below cannot come from the order of the
  // request.
  ASSERT_TRUE(assoc_set(world.env, {"txt", "css", "md"}).failed.empty());
  ChangeResult result = assoc_restore_all(world.env);
  EXPECT_EQ(result.changed, (std::vector<std::string>{"css", "md", "txt"}));
  EXPECT_EQ(world.value(".txt"), "txtfile");
  EXPECT_EQ(world.value(".css"), std::nullopt);
}

TEST(AssocSet, RegistryAndProgramFailuresStopOnlyThatExtension) {
  World world;
  world.handler("txt", "txtfile");
  // Refuses a write in the middle of the sequence: the editor's main key comes before it, the open
  // command and the extension's key after it.
  world.registry.refused_writes.insert("Software\\Classes\\Orveli.txt\\DefaultIcon");
  ChangeResult result = assoc_set(world.env, {"txt", "md"});
  EXPECT_EQ(result.failed, std::vector<std::string>{
                               "txt: Cannot write the registry (Software\\Classes\\Orveli.txt\\DefaultIcon): Access is denied."});
  EXPECT_EQ(result.changed, std::vector<std::string>{"md"});
  // The later writes were not made: the extension still opens with its old program.
  EXPECT_EQ(world.value(".txt"), "txtfile");
  EXPECT_FALSE(world.registry.has_key("Software\\Classes\\Orveli.txt\\shell\\open\\command"));

  // From here the program's path cannot be found. The icon and the open command contain that path,
  // so the extension fails with the lookup's own message.
  world.env.program_path = [] { return platform::ExecutablePath{std::nullopt, "No such file or directory"}; };
  EXPECT_EQ(assoc_set(world.env, {"ini"}).failed,
            std::vector<std::string>{"ini: Cannot find the program path: No such file or directory"});
}

TEST(AssocBackup, IsSortedIndentedJsonAtTheVariablesExactPath) {
  World world;
  world.handler("txt", "txtfile", "Text Document");
  ASSERT_TRUE(assoc_set(world.env, {"txt", "c"}).failed.empty());
  // "txt" was captured first and has the stamp 1000, yet "c" with 1001 comes first in the file:
  // entries are sorted by extension and not by time. The whole text is compared, so indentation
  // and the final line break are part of the format.
  EXPECT_EQ(world.box.get("state/backup.json"),
            "{\n"
            "  \"associations\": {\n"
            "    \"c\": {\n"
            "      \"prog_id\": null,\n"
            "      \"had_value\": false,\n"
            "      \"handler_name\": null,\n"
            "      \"captured_at\": 1001\n"
            "    },\n"
            "    \"txt\": {\n"
            "      \"prog_id\": \"txtfile\",\n"
            "      \"had_value\": true,\n"
            "      \"handler_name\": \"Text Document\",\n"
            "      \"captured_at\": 1000\n"
            "    }\n"
            "  }\n"
            "}\n");
  // No temporary file may remain beside the backup once the save is done.
  EXPECT_TRUE(world.box.partials("state").empty());
  EXPECT_FALSE(world.box.exists("state/backup.json.part"));
}

TEST(AssocBackup, LocationComesFromTheVariableThenAppData) {
  std::map<std::string, std::string> vars;
  // The lookup holds vars by reference, so each change to the map below is seen by the next call.
  VariableLookup lookup = [&](const std::string& name) -> std::optional<std::string> {
    auto it = vars.find(name);
    return it == vars.end() ? std::nullopt : std::optional<std::string>(it->second);
  };
  EXPECT_EQ(backup_location(lookup), std::nullopt);
#if defined(_WIN32)
  vars["APPDATA"] = "C:\\Users\\u\\AppData\\Roaming";
  const std::string in_app_data = "C:\\Users\\u\\AppData\\Roaming\\orveli\\file-associations.json";
#else
  vars["APPDATA"] = "/home/u/.config";
  const std::string in_app_data = "/home/u/.config/orveli/file-associations.json";
#endif
  EXPECT_EQ(backup_location(lookup), in_app_data);
  // A variable that is set but empty counts as unset, and the APPDATA path stays in force.
  vars["ORVELI_ASSOC_BACKUP_FILE"] = "";
  EXPECT_EQ(backup_location(lookup), in_app_data);
  vars["ORVELI_ASSOC_BACKUP_FILE"] = "/tmp/x/assoc.json";
  EXPECT_EQ(backup_location(lookup), "/tmp/x/assoc.json");
}

TEST(AssocBackup, AppDataFolderIsCreatedWithTheFoldersAboveIt) {
  World world;
  // The direct path has to go first, because it wins over APPDATA.
  world.variables.erase("ORVELI_ASSOC_BACKUP_FILE");
  world.variables["APPDATA"] = world.box.at("deep/roaming");
  ASSERT_TRUE(assoc_set(world.env, {"txt"}).failed.empty());
  EXPECT_TRUE(world.box.exists("deep/roaming/orveli/file-associations.json"));
  EXPECT_EQ(world.status("txt")["backedUp"], true);
}

TEST(AssocBackup, WithoutALocationNothingChanges) {
  World world;
  // Clearing the map removes both sources of a location, so the service has no place for a backup.
  world.variables.clear();
  world.handler("txt", "txtfile");
  EXPECT_EQ(assoc_set(world.env, {"txt", "md"}).failed,
            (std::vector<std::string>{"txt: Cannot find a folder to store the backup.",
                                      "md: Cannot find a folder to store the backup."}));
  // The backup comes before the first registry write. Without one the original could not be put
  // back, so the association is left as it was.
  EXPECT_TRUE(world.registry.written.empty());
  EXPECT_EQ(world.value(".txt"), "txtfile");
}

TEST(AssocBackup, AFailedSaveLeavesTheAssociationAlone) {
  World world;
  // A plain file takes the place of the parent folder, so creating that folder fails on each
  // platform with its "already exists" error: 17 on POSIX systems, 183 on Windows.
  world.box.put("blocker", "a file where a folder should be");
  world.variables["ORVELI_ASSOC_BACKUP_FILE"] = world.box.at("blocker/backup.json");
  std::vector<std::string> failed = assoc_set(world.env, {"txt"}).failed;
  ASSERT_EQ(failed.size(), 1u);
#if defined(_WIN32)
  EXPECT_EQ(failed[0], "txt: Cannot store the backup: " + platform::system_message(183) +
                           " (os error 183)");
#else
  EXPECT_EQ(failed[0], "txt: Cannot store the backup: File exists (os error 17)");
#endif
  EXPECT_TRUE(world.registry.written.empty());
}

TEST(AssocBackup, ADamagedFileReadsAsEmpty) {
  // These range from an empty file through text that is no JSON to JSON of the wrong shape. In the
  // last two the single entry has a number as prog_id or a negative captured_at, and the file then
  // counts as holding no backup.
  const char* damaged[] = {"", "not json", "[]", R"({"associations": 3})",
                           R"({"associations": {"txt": {"prog_id": 5, "had_value": true, "captured_at": 1}}})",
                           R"({"associations": {"txt": {"prog_id": null, "had_value": true, "captured_at": -1}}})"};
  for (const char* text : damaged) {
    World world;
    world.box.put("state/backup.json", text);
    EXPECT_EQ(world.status("txt")["backedUp"], false) << text;
    // The editor's own identifier is then recorded as the original.
    world.handler("txt", "Orveli.txt");
    // Taking the extension still succeeds, and the file afterwards parses again with the new entry
    // in it.
    ASSERT_TRUE(assoc_set(world.env, {"txt"}).failed.empty());
    EXPECT_EQ(world.backup_json()["associations"]["txt"]["prog_id"], "Orveli.txt") << text;
  }
}

TEST(AssocStatus, ReadsOnlyWhatTheUsersClassesSay) {
  World world;
  world.handler("py", "Python.File");  // no readable name registered
  // The identifier is matched without regard to case, so "ORVELI.rs" counts as the editor's. The
  // bare "orveli" below does not, as it lacks the dot and the extension.
  world.handler("rs", "ORVELI.rs");
  world.handler("go", "orveli");
  Json records = assoc_status(world.env, {"py", " .RS", "go", "zig"});
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0]["progId"], "Python.File");
  EXPECT_EQ(records[0]["handlerName"], nullptr);
  EXPECT_EQ(records[1]["ext"], "rs");
  EXPECT_EQ(records[1]["isOrveli"], true);
  EXPECT_EQ(records[2]["isOrveli"], false);
  // An extension without any key still gets a full record of nulls and false, so the caller finds
  // the same fields in each answer.
  EXPECT_EQ(records[3].dump(),
            R"({"ext":"zig","progId":null,"handlerName":null,"isOrveli":false,"backedUp":false,"backupProgId":null,"backupHandlerName":null,"hadValue":false})");
}

// The commands with the environment in force replaced for the test.
struct CommandWorld : World {
  // Copied before the constructor body replaces the environment. The destructor puts it back
  // before the World base is destroyed, since the functions in env point into that World and must
  // not remain in force after it.
  AssocEnvironment saved = assoc_environment();
  CommandWorld() { assoc_environment() = env; }
  ~CommandWorld() { assoc_environment() = saved; }
};

TEST(AssocCommands, AnswerRecordsAndChangeResultsThroughTheBridge) {
  CommandWorld world;
  world.handler("md", "mdfile");
  EXPECT_EQ(world.box.ok("assoc_set", Json{{"exts", {"md", "txt"}}}).dump(), R"({"changed":["md","txt"],"failed":[]})");
  Json status = world.box.ok("assoc_status", Json{{"exts", {".MD"}}});
  EXPECT_EQ(status[0]["isOrveli"], true);
  EXPECT_EQ(world.box.ok("assoc_restore", Json{{"exts", {"md", "ini"}}}).dump(),
            R"({"changed":["md"],"failed":["ini: no backup for this extension"]})");
  // "md" was restored a moment ago and is listed again, because a restore keeps the backup entry.
  EXPECT_EQ(world.box.ok("assoc_restore_all", Json::object()).dump(), R"({"changed":["md","txt"],"failed":[]})");
  // A single string where a list is expected is refused, and the message has to name the argument.
  EXPECT_NE(world.box.fails("assoc_set", Json{{"exts", "md"}}).find("exts"), std::string::npos);
}

#ifndef _WIN32
// The desktop's MIME defaults in a scratch home: the user's mimeapps.list and desktop entries.
class MimeDefaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep runs side by side apart. A folder left by an earlier
    // run with the same name is removed first.
    home_ = fs::temp_directory_path() / ("orveli-mime-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(home_);
    fs::create_directories(home_ / "data" / "applications");
    fs::create_directories(home_ / "config");
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "ORVELI_ASSOC_BACKUP_FILE", "APPDATA"}) {
      const char* value = std::getenv(name);
      // An unset variable is stored as nullopt, not as an empty string, so that TearDown can unset
      // it again instead of leaving it set to nothing.
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    ::setenv("HOME", home_.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home_ / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home_ / "data").c_str(), 1);
    ::unsetenv("ORVELI_ASSOC_BACKUP_FILE");
    ::unsetenv("APPDATA");
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value) ::setenv(name.c_str(), value->c_str(), 1);
      else ::unsetenv(name.c_str());
    }
    fs::remove_all(home_);
  }
  void entry(const std::string& id, const std::string& name) {
    // The stream is a temporary that closes at the end of the statement, so the entry is complete
    // on disk when the method returns.
    std::ofstream(home_ / "data" / "applications" / id) << "[Desktop Entry]\nType=Application\nName=" << name << "\nExec=true %F\n";
  }
  std::string defaults() {
    // A missing file leaves the stream empty and gives "", which the last test relies on to show
    // that no defaults were written.
    std::ifstream in(home_ / "config" / "mimeapps.list");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  fs::path home_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(MimeDefaultsTest, TakesAndGivesBackTheDesktopsDefaultOfTheFileType) {
  entry("com.corvane.orveli.desktop", "Orveli");
  entry("other.desktop", "Other Editor");
  // The list holds a comment and a section that the service has no reason to touch, plus a default
  // for Markdown but none for plain text. That covers both ways back: putting a value back and
  // removing one.
  std::ofstream(home_ / "config" / "mimeapps.list")
      << "# kept\n[Added Associations]\nimage/png=viewer.desktop;\n\n[Default Applications]\ntext/markdown=other.desktop;\n";
  // The environment in force is not replaced here, so the commands work on the scratch home
  // through the variables set in SetUp.
  Sandbox box;
  EXPECT_EQ(box.ok("assoc_set", Json{{"exts", {"md", "txt"}}}).dump(), R"({"changed":["md","txt"],"failed":[]})");
  EXPECT_NE(defaults().find("text/markdown=com.corvane.orveli.desktop;"), std::string::npos) << defaults();
  EXPECT_NE(defaults().find("text/plain=com.corvane.orveli.desktop;"), std::string::npos) << defaults();
  Json status = box.ok("assoc_status", Json{{"exts", {"md", "txt"}}});
  EXPECT_EQ(status[0]["progId"], "Orveli.md");
  EXPECT_EQ(status[0]["handlerName"], "Orveli");
  EXPECT_EQ(status[0]["isOrveli"], true);
  EXPECT_EQ(status[0]["backupProgId"], "other.desktop");
  EXPECT_EQ(status[0]["backupHandlerName"], "Other Editor");
  // Plain text had no default before, so its backup has no identifier and hadValue is false.
  EXPECT_EQ(status[1]["backupProgId"], nullptr);
  EXPECT_EQ(status[1]["hadValue"], false);
  // The backup lives in the configuration folder when there is no APPDATA.
  EXPECT_TRUE(fs::exists(home_ / "config" / "orveli" / "file-associations.json"));

  EXPECT_EQ(box.ok("assoc_restore_all", Json::object()).dump(), R"({"changed":["md","txt"],"failed":[]})");
  EXPECT_NE(defaults().find("text/markdown=other.desktop"), std::string::npos) << defaults();
  // With nothing recorded for plain text, restoring takes the line out and does not leave it with
  // an empty value.
  EXPECT_EQ(defaults().find("text/plain="), std::string::npos) << defaults();
  // The rest of the user's file is left as it was.
  EXPECT_NE(defaults().find("# kept"), std::string::npos);
  EXPECT_NE(defaults().find("image/png=viewer.desktop;"), std::string::npos);
}

TEST_F(MimeDefaultsTest, WithoutItsDesktopEntryOrveliIsNotMadeTheDefault) {
  // No desktop entry is created in this test, and a default that names a missing entry could not
  // be opened by the desktop. The request fails for the extension, and the list stays unwritten.
  Sandbox box;
  Json result = box.ok("assoc_set", Json{{"exts", {"md"}}});
  ASSERT_EQ(result["failed"].size(), 1u);
  EXPECT_NE(result["failed"][0].get<std::string>().find("desktop entry is not installed"), std::string::npos);
  EXPECT_EQ(defaults(), "");
}
#endif

}  // namespace
}  // namespace orveli::test
