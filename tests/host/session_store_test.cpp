// The backup store of open tabs and unsaved text: round trips through the commands, writes
// that fail part way, a damaged store, and several instances sharing one sessions folder.
#include <set>

#include "fsops/save_steps.h"
#include "save_step_faults.h"
#include "lib/command.h"
#include "sandbox.h"
#include "session/session_commands.h"
#include "session/session_store.h"

namespace orveli::test {
namespace {

// Which process ids run, as the stores of a test see it.
struct Processes {
  std::set<unsigned long> running;
  std::function<bool(unsigned long)> alive() {
    return [this](unsigned long id) { return running.count(id) > 0; };
  }
};

Json chunk(const std::string& tag, bool append, bool last, double total) {
  return Json{{"tag", tag}, {"append", append}, {"last", last}, {"total", total}};
}

Json index_naming(std::vector<std::string> texts) {
  Json tabs = Json::array();
  for (const std::string& text : texts) tabs.push_back(Json{{"name", "Untitled"}, {"text", text}});
  return Json{{"version", 1}, {"active", 0}, {"tabs", tabs}};
}

std::vector<std::string> names_of(const Json& loaded) {
  std::vector<std::string> names;
  for (const Json& session : loaded["sessions"]) names.push_back(session["name"]);
  return names;
}

class SessionStoreTest : public ::testing::Test {
 protected:
  Sandbox box;
  Processes processes;
  fs::path root = fs::path(box.root()) / "sessions";

  std::unique_ptr<SessionStore> instance(unsigned long pid, uint64_t bound = kSessionTextBound) {
    processes.running.insert(pid);
    return std::make_unique<SessionStore>(root, pid, processes.alive(), bound);
  }
  std::string file_in(const SessionStore& store, const std::string& name) const {
    return box.get("sessions/" + store.instance() + "/" + name);
  }
};

TEST_F(SessionStoreTest, CommandsKeepTextsInChunksAndForgetWhatTheTabsNoLongerName) {
  auto store = std::shared_ptr<SessionStore>(instance(10));
  use_session_store(store);
  Json loaded = box.ok("session_load", {{"claim", "page1"}});
  EXPECT_EQ(loaded["instance"], store->instance());
  EXPECT_EQ(loaded["sessions"], Json::array());

  auto write = [&](const std::string& key, const std::string& tag, bool append, bool last, const std::string& body) {
    Json header = chunk(tag, append, last, 9);
    header.update({{"claim", "page1"}, {"key", key}});
    return box.call_raw("session_write", body, Sandbox::percent_encode(header.dump()));
  };
  EXPECT_EQ(write("a1", "t1", false, false, "héllo ").status, 200);
  EXPECT_EQ(write("a1", "t1", true, true, "wörld").status, 200);
  EXPECT_EQ(write("b2", "t2", false, true, "other").status, 200);
  box.ok("session_save", {{"claim", "page1"}, {"index", index_naming({"a1.txt", "b2.txt"})}});

  BridgeReply text = box.call("session_text", {{"name", store->instance()}, {"file", "a1.txt"}});
  EXPECT_EQ(text.status, 200);
  EXPECT_EQ(text.body, "héllo wörld");
  EXPECT_EQ(Json::parse(file_in(*store, "session.json"))["tabs"].size(), 2u);

  // b2 was saved or closed: the next list no longer names it, and its text goes.
  box.ok("session_save", {{"claim", "page1"}, {"index", index_naming({"a1.txt"})}});
  EXPECT_FALSE(box.exists("sessions/" + store->instance() + "/b2.txt"));
  EXPECT_TRUE(box.exists("sessions/" + store->instance() + "/a1.txt"));
  EXPECT_TRUE(box.partials("sessions/" + store->instance()).empty());

  // Names outside the store's own are no kept text.
  for (const auto& [name, file] : std::vector<std::pair<std::string, std::string>>{
           {store->instance(), "../session.txt"}, {store->instance(), "session.json"}, {"..", "a1.txt"}, {"99-abc", "a1.txt"}})
    EXPECT_EQ(box.fails("session_text", {{"name", name}, {"file", file}}), "No such kept text") << name << " " << file;
  use_session_store(nullptr);
}

TEST_F(SessionStoreTest, APageThatReloadedTakesTheSessionAndTheOldPageIsRefused) {
  auto store = instance(10);
  store->load("old-page");
  store->save_index("old-page", index_naming({}));
  Json loaded = store->load("new-page");
  // The reloaded page gets what the page before it kept.
  EXPECT_EQ(names_of(loaded), std::vector<std::string>{store->instance()});
  EXPECT_THROW(store->save_index("old-page", index_naming({})), CommandFailure);
  EXPECT_THROW(store->write_text("old-page", "k", chunk("t", false, true, 1), "x"), CommandFailure);
  EXPECT_NO_THROW(store->save_index("new-page", index_naming({})));
}

TEST_F(SessionStoreTest, AFailedWriteLeavesTheKeptFilesAsTheyWere) {
  auto store = instance(10);
  store->load("p");
  store->write_text("p", "k1", chunk("a", false, true, 4), "old!");
  store->save_index("p", index_naming({"k1.txt"}));
  const std::string index_before = file_in(*store, "session.json");

  RestoreSteps restore;
  const std::vector<std::pair<const char*, std::function<void()>>> faults = {
      {"full disk", [] { save_steps().write = [](platform::FileHandle&, const char*, size_t) { return platform::SysCode(28); }; }},
      {"failed flush", [] { save_steps().flush = [](platform::FileHandle&) { return platform::SysCode(5); }; }},
      {"refused rename", [] { save_steps().rename = [](const std::string&, const std::string&) { return platform::SysCode(13); }; }},
  };
  for (const auto& [what, inject] : faults) {
    save_steps() = SaveSteps{};
    inject();
    EXPECT_THROW(store->write_text("p", "k1", chunk("b", false, true, 4), "new!"), CommandFailure) << what;
    EXPECT_THROW(store->save_index("p", index_naming({})), CommandFailure) << what;
    EXPECT_EQ(file_in(*store, "k1.txt"), "old!") << what;
    EXPECT_EQ(file_in(*store, "session.json"), index_before) << what;
    EXPECT_TRUE(box.partials("sessions/" + store->instance()).empty()) << what;
  }
  // A text cut off after its first chunk never replaces the whole one.
  save_steps() = SaveSteps{};
  store->write_text("p", "k1", chunk("c", false, false, 8), "half");
  EXPECT_EQ(file_in(*store, "k1.txt"), "old!");
}

// A text that changed in one place keeps the rest of its kept file; only a file the page
// itself wrote (its identity) may give the kept ranges.
TEST_F(SessionStoreTest, ARewriteKeepsRangesOfTheTextItWroteAndNoOther) {
  auto store = instance(10);
  store->load("p");
  Json entry = store->write_text("p", "k", chunk("a", false, true, 10), "0123456789");
  ASSERT_TRUE(entry.is_object());
  const Json id = entry["id"];
  auto keeping = [&](const std::string& tag, bool append, bool last, Json keep, Json if_id) {
    Json args = chunk(tag, append, last, 11);
    args["keep"] = std::move(keep);
    args["ifId"] = std::move(if_id);
    return args;
  };
  // "0123" kept, "X" new, "456789" kept: what the page sends for one key typed at offset 4.
  store->write_text("p", "k", keeping("b", false, false, Json::array({0, 4}), id), "X");
  Json after = store->write_text("p", "k", keeping("b", true, true, Json::array({4, 6}), id), "");
  EXPECT_EQ(file_in(*store, "k.txt"), "0123X456789");
  // The file written since is another one: ranges named by the old identity are refused.
  EXPECT_THROW(store->write_text("p", "k", keeping("c", false, true, Json::array({0, 4}), id), "Y"), CommandFailure);
  EXPECT_EQ(file_in(*store, "k.txt"), "0123X456789");
  store->write_text("p", "k", keeping("d", false, true, Json::array({0, 5}), after["id"]), "!");
  EXPECT_EQ(file_in(*store, "k.txt"), "0123X!");
}

TEST_F(SessionStoreTest, TextsPastTheBoundAreRefusedWithASentence) {
  auto store = instance(10, 10);
  store->load("p");
  store->write_text("p", "a", chunk("a", false, true, 6), "123456");
  // Rewriting the same document counts only its new size.
  EXPECT_NO_THROW(store->write_text("p", "a", chunk("b", false, true, 10), "1234567890"));
  try {
    store->write_text("p", "b", chunk("c", false, true, 1), "x");
    FAIL() << "a text past the bound was kept";
  } catch (const CommandFailure& failure) {
    EXPECT_EQ(std::string(failure.what()), "The backup store is full (512 MiB of unsaved text); this document is not kept");
  }
}

TEST_F(SessionStoreTest, ADamagedListIsSetAsideOnceAndItsTextsStillComeBack) {
  {
    auto ended = instance(20);
    ended->load("p");
    ended->write_text("p", "k1", chunk("a", false, true, 5), "saved");
    ended->save_index("p", index_naming({"k1.txt"}));
    box.put("sessions/" + ended->instance() + "/session.json", "{\"tabs\": [{\"name\": \"cut");
    processes.running.erase(20);
  }
  auto store = instance(30);
  Json loaded = store->load("p");
  ASSERT_EQ(loaded["sessions"].size(), 1u);
  const Json& session = loaded["sessions"][0];
  EXPECT_TRUE(session["index"].is_null());
  EXPECT_EQ(session["texts"], Json::array({"k1.txt"}));
  EXPECT_EQ(store->read_text(session["name"], "k1.txt"), "saved");
  // The damaged list is kept for the user, not deleted.
  ASSERT_TRUE(loaded["setAside"].is_string());
  std::ifstream aside(fs::path(loaded["setAside"].get<std::string>()) / "session.json");
  std::string kept((std::istreambuf_iterator<char>(aside)), std::istreambuf_iterator<char>());
  EXPECT_EQ(kept, "{\"tabs\": [{\"name\": \"cut");
  // Told once: the next load finds nothing more to set aside.
  EXPECT_TRUE(store->load("p")["setAside"].is_null());

  // A session the page could not wholly bring back is moved aside, texts and all, not deleted.
  const std::string name = session["name"];
  store->drop("p", name, true);
  EXPECT_FALSE(fs::exists(root / name));
  bool found = false;
  for (const auto& entry : fs::recursive_directory_iterator(root / "set-aside"))
    if (entry.path().filename() == "k1.txt") found = true;
  EXPECT_TRUE(found);
}

TEST_F(SessionStoreTest, InstancesKeepTheirOwnSessionsAndTakeOverThoseOfEndedOnes) {
  auto first = instance(100);
  auto second = instance(200);
  first->load("a");
  second->load("b");
  first->write_text("a", "x", chunk("t", false, true, 5), "first");
  first->save_index("a", index_naming({"x.txt"}));
  second->write_text("b", "y", chunk("t", false, true, 6), "second");
  second->save_index("b", index_naming({"y.txt"}));

  // While both run, neither sees the other's session.
  EXPECT_EQ(names_of(first->load("a")), std::vector<std::string>{first->instance()});
  EXPECT_EQ(names_of(second->load("b")), std::vector<std::string>{second->instance()});

  // The second ends without a word (killed); two later starts race for its session.
  processes.running.erase(200);
  auto third = instance(300);
  auto fourth = instance(400);
  Json by_third = third->load("c");
  Json by_fourth = fourth->load("d");
  ASSERT_EQ(by_third["sessions"].size() + by_fourth["sessions"].size(), 1u);
  const Json& taken = by_third["sessions"].empty() ? by_fourth["sessions"][0] : by_third["sessions"][0];
  SessionStore& taker = by_third["sessions"].empty() ? *fourth : *third;
  EXPECT_EQ(taken["index"]["tabs"][0]["text"], "y.txt");
  EXPECT_EQ(taker.read_text(taken["name"], "y.txt"), "second");
  // The first instance, still running, kept its own.
  EXPECT_EQ(file_in(*first, "x.txt"), "first");

  // Once the taker keeps the work itself, the old session goes.
  taker.drop(by_third["sessions"].empty() ? "d" : "c", taken["name"]);
  EXPECT_FALSE(fs::exists(root / taken["name"].get<std::string>()));
}

TEST_F(SessionStoreTest, ASessionOfAnEndedProcessWhoseIdIsNowOursIsTakenOver) {
  {
    auto ended = instance(50);
    ended->load("p");
    ended->save_index("p", index_naming({}));
  }
  // Same process id, another instance: the id was given again by the system.
  auto store = std::make_unique<SessionStore>(root, 50, processes.alive());
  Json loaded = store->load("q");
  ASSERT_EQ(loaded["sessions"].size(), 1u);
  EXPECT_NE(loaded["sessions"][0]["name"], store->instance());
  EXPECT_EQ(loaded["sessions"][0]["name"].get<std::string>().rfind(store->instance() + "+", 0), 0u);
}

}  // namespace
}  // namespace orveli::test
