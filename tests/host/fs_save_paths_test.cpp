// Every way a save can go wrong on the host: partial files lost or taken between chunks,
// files rewritten behind the page's back, names at the length limit, partial files left by
// ended processes, pipes and devices where a file is read, quick commands behind long ones,
// and copies that fail part way.
#if !defined(_WIN32)  // drives from ORVELI_DRIVES, POSIX pipes, devices and process ids
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <thread>

#include "fsops/partial_files.h"
#include "fsops/save_steps.h"
#include "save_step_faults.h"
#include "sandbox.h"

namespace orveli::test {
namespace {

using namespace std::chrono_literals;

const std::string kLost = "The partial file of this save is gone or was replaced; the file was left as it was";
const std::string kChanged = "The file changed while it was being saved";
const std::string kNotAFile = "This is a named pipe, socket or device, not a file that can be read";

Json header(std::vector<std::string> path, const std::string& tag, bool append, bool last) {
  return Json{{"drive", "D"}, {"path", path}, {"tag", tag}, {"append", append}, {"last", last}, {"mtime", 0}};
}

Json with(Json chunk, const Json& more) {
  chunk.update(more);
  return chunk;
}

// Rewrites a file in place with other bytes of the same length and puts its modification time
// back, as tools that keep times do; only its change time (which no program sets) moves.
void rewrite_keeping_size_and_time(const std::string& path, const std::string& bytes) {
  struct stat before {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  // The change time moves with the system's clock tick, which may be a few milliseconds.
  std::this_thread::sleep_for(20ms);
  int fd = ::open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), 0), ssize_t(bytes.size()));
  timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(::futimens(fd, times), 0);
  ::close(fd);
  struct stat after {};
  ::stat(path.c_str(), &after);
  ASSERT_EQ(after.st_size, before.st_size);
  ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

// A process id that no process has: a child that has ended and been collected.
unsigned long ended_process() {
  pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return static_cast<unsigned long>(child);
}

// The name of the partial file `partial` (made by this process) as another process would name it.
std::string as_made_by(const std::string& partial, unsigned long process) {
  std::string name = fs::path(partial).filename().string();
  std::string self = ".qz-part-" + std::to_string(::getpid()) + "-";
  return name.replace(name.find(self), self.size(), ".qz-part-" + std::to_string(process) + "-");
}

// A chunk that adds to a partial file must find the very file its write made, as that write
// left it; otherwise it fails with a sentence and the target stays as it was.
TEST(FsSavePaths, AChunkFindsThePartialFileItsWriteMadeOrChangesNothing) {
  using Between = std::function<void(Sandbox&, const std::string& partial)>;
  const auto abort_tag = [](const char* tag) -> Between {
    return [tag](Sandbox& box, const std::string&) { box.ok("fs_abort_write", with(address({"doc.txt"}), {{"tag", tag}})); };
  };
  struct Case {
    const char* name;
    bool first_chunk;
    Between between;
    std::string failure;  // "" for a write that goes through
  } cases[] = {
      {"an append with no first chunk", false, [](Sandbox&, const std::string&) {}, kLost},
      {"an abort by another tag", true, abort_tag("other"), ""},
      {"an abort by its own tag", true, abort_tag("w1"), kLost},
      {"the partial file deleted", true, [](Sandbox&, const std::string& partial) { fs::remove(partial); }, kLost},
      {"the partial file replaced by one of the same length",
       true,
       [](Sandbox& box, const std::string& partial) {
         box.put("impostor", "theirs");
         fs::rename(box.at("impostor"), partial);
       },
       kLost},
      {"the partial file written by someone else",
       true,
       [](Sandbox&, const std::string& partial) { std::ofstream(partial, std::ios::app) << "x"; },
       kLost},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox box;
    box.put("doc.txt", "old");
    const std::string partial = partial_path(box.at("doc.txt"), "w1");
    if (c.first_chunk) ASSERT_EQ(box.write_chunk(header({"doc.txt"}, "w1", false, false), "first ").status, 200);
    c.between(box, partial);
    BridgeReply last = box.write_chunk(header({"doc.txt"}, "w1", true, true), "last");
    if (c.failure.empty()) {
      EXPECT_EQ(last.status, 200) << last.body;
      EXPECT_EQ(box.get("doc.txt"), "first last");
    } else {
      EXPECT_EQ(last.status, 400);
      EXPECT_EQ(last.body, c.failure);
      EXPECT_EQ(box.get("doc.txt"), "old");
    }
    EXPECT_TRUE(box.partials().empty());
  }
}

TEST(FsSavePaths, AResentLastChunkNeverReportsASaveWithoutItsFirstChunks) {
  Sandbox box;
  box.put("doc.txt", "old");
  ASSERT_EQ(box.write_chunk(header({"doc.txt"}, "r1", false, false), "first ").status, 200);
  ASSERT_EQ(box.write_chunk(header({"doc.txt"}, "r1", true, true), "last").status, 200);
  BridgeReply again = box.write_chunk(header({"doc.txt"}, "r1", true, true), "last");
  EXPECT_EQ(again.status, 400);
  EXPECT_EQ(again.body, kLost);
  EXPECT_EQ(box.get("doc.txt"), "first last");
  EXPECT_TRUE(box.partials().empty());
}

// Size and modification time do not prove a file is the one the page read: a kept range is
// taken only from the file whose id the page sends, unchanged since it was read.
TEST(FsSavePaths, KeptRangesComeOnlyFromTheFileTheIdNames) {
  Sandbox box;
  box.put("doc.txt", "0123456789");
  const Json read = box.ok("fs_stat", address({"doc.txt"}));
  ASSERT_TRUE(read.contains("id"));
  const Json known = {{"ifMtime", read["mtime"]}, {"ifSize", read["size"]}, {"ifId", read["id"]}};

  rewrite_keeping_size_and_time(box.at("doc.txt"), "abcdefghij");
  const Json now = box.ok("fs_stat", address({"doc.txt"}));
  EXPECT_EQ(now["mtime"], read["mtime"]);
  EXPECT_NE(now["id"], read["id"]);
  BridgeReply refused = box.write_chunk(with(header({"doc.txt"}, "k1", false, true), with(known, {{"keep", {0, 4}}})), "XY");
  EXPECT_EQ(refused.body, kChanged);
  EXPECT_EQ(box.get("doc.txt"), "abcdefghij");

  // Rewritten between the chunk that keeps the start and the one that keeps the end.
  const Json current = {{"ifMtime", now["mtime"]}, {"ifSize", now["size"]}, {"ifId", now["id"]}};
  ASSERT_EQ(box.write_chunk(with(header({"doc.txt"}, "k2", false, false), with(current, {{"keep", {0, 4}}})), "XY").status, 200);
  rewrite_keeping_size_and_time(box.at("doc.txt"), "ABCDEFGHIJ");
  BridgeReply mixed = box.write_chunk(with(header({"doc.txt"}, "k2", true, true), with(current, {{"keep", {6, 4}}})), "");
  EXPECT_EQ(mixed.body, kChanged);
  EXPECT_EQ(box.get("doc.txt"), "ABCDEFGHIJ");
  EXPECT_TRUE(box.partials().empty());

  // The id the write answers is the one the next save proves itself with.
  const Json fresh = box.ok("fs_stat", address({"doc.txt"}));
  BridgeReply saved = box.write_chunk(
      with(header({"doc.txt"}, "k3", false, true), {{"ifId", fresh["id"]}, {"keep", {0, 4}}}), "++");
  ASSERT_EQ(saved.status, 200) << saved.body;
  const Json answered = Json::parse(saved.body);
  EXPECT_EQ(answered, box.ok("fs_stat", address({"doc.txt"})));
  ASSERT_EQ(box.write_chunk(with(header({"doc.txt"}, "k4", false, true), {{"ifId", answered["id"]}, {"keep", {0, 6}}}), "!").status, 200);
  EXPECT_EQ(box.get("doc.txt"), "ABCD++!");
  EXPECT_EQ(box.write_chunk(with(header({"doc.txt"}, "k5", false, true), {{"ifId", 7}}), "").body,
            "The argument ifId of fs_write must be a text");
}

TEST(FsSavePaths, NamesAtTheLengthLimitAreSaved) {
  std::string cjk;
  for (int i = 0; i < 80; ++i) cjk += "\xE8\xA1\xA8";  // 80 three-byte characters
  for (const std::string& name : {std::string(240, 'a'), cjk + ".txt", std::string(251, 'b') + ".txt"}) {
    SCOPED_TRACE(name.size());
    Sandbox box;
    box.put(name, "old");
    ASSERT_EQ(box.write_chunk(header({name}, "n1", false, false), "new ").status, 200);
    std::vector<std::string> partials = box.partials();
    ASSERT_EQ(partials.size(), 1u);
    EXPECT_LE(partials[0].size(), kNameMax);
    BridgeReply last = box.write_chunk(header({name}, "n1", true, true), "text");
    EXPECT_EQ(last.status, 200) << last.body;
    EXPECT_EQ(box.get(name), "new text");
    EXPECT_TRUE(box.partials().empty());
  }
}

// A partial file names the process that made it: the next save of its target removes those
// whose process has ended, and the file browser does not show those of saves under way.
TEST(FsSavePaths, PartialFilesOfEndedProcessesGoAndThoseUnderWayAreNotListed) {
  Sandbox box;
  const std::string long_name = std::string(240, 'l');
  box.put("doc.txt", "old");
  box.put(long_name, "old");
  const unsigned long ended = ended_process();
  const std::string stale = as_made_by(partial_path(box.at("doc.txt"), "s1"), ended);
  const std::string stale_long = as_made_by(partial_path(box.at(long_name), "s1"), ended);
  const std::string running = as_made_by(partial_path(box.at("doc.txt"), "s2"), 1);  // the first process never ends
  const std::string other_target = as_made_by(partial_path(box.at("other.txt"), "s1"), ended);
  const std::string nameless = "doc.txt.qz-part-oldstyle";
  for (const std::string& name : {stale, stale_long, running, other_target, nameless}) box.put(name, "left over");

  const auto listed = [&box] {
    std::vector<std::string> names;
    for (const Json& entry : box.ok("fs_list", address({}))) names.push_back(entry["name"]);
    std::sort(names.begin(), names.end());
    return names;
  };
  ASSERT_EQ(box.write_chunk(header({"doc.txt"}, "w1", false, false), "new").status, 200);
  std::vector<std::string> expected = {"doc.txt", long_name, nameless, other_target, stale_long};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(listed(), expected) << "neither this save's partial file nor the running process's is listed, "
                                   "and the save took away the one of its target left by an ended process";
  EXPECT_FALSE(box.exists(stale));
  EXPECT_TRUE(box.exists(running));

  ASSERT_EQ(box.write_chunk(header({"doc.txt"}, "w1", true, true), "").status, 200);
  ASSERT_EQ(box.write_chunk(header({long_name}, "w2", false, true), "new").status, 200);
  EXPECT_FALSE(box.exists(stale_long));
  std::vector<std::string> left = box.partials();
  std::sort(left.begin(), left.end());
  std::vector<std::string> kept = {nameless, other_target, running};
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(left, kept);
}

// Runs a command on its own thread; a host that blocks fails the test instead of hanging it.
BridgeReply answered_soon(Sandbox& box, const std::string& name, const Json& args) {
  auto reply = std::async(std::launch::async, [&box, name, args] { return box.call(name, args); });
  if (reply.wait_for(5s) != std::future_status::ready) {
    ADD_FAILURE() << name << " did not answer";
    std::abort();  // the blocked thread cannot be taken back
  }
  return reply.get();
}

TEST(FsSavePaths, PipesSocketsAndDevicesAreRefusedAtOnceAndSkippedBySearch) {
  Sandbox box;
  ASSERT_EQ(::mkfifo(box.at("pipe.txt").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", box.at("endless.txt"));
  int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address_of_socket{};
  address_of_socket.sun_family = AF_UNIX;
  std::string socket_path = box.at("socket.txt");
  ASSERT_LT(socket_path.size(), sizeof(address_of_socket.sun_path));
  std::strcpy(address_of_socket.sun_path, socket_path.c_str());
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address_of_socket), sizeof(address_of_socket)), 0);
  box.put("plain.txt", "needle");

  for (const char* name : {"pipe.txt", "endless.txt", "socket.txt"}) {
    SCOPED_TRACE(name);
    for (Json limit : {Json(nullptr), Json(10)}) {
      BridgeReply read = answered_soon(box, "fs_read", with(address({name}), {{"limit", limit}}));
      EXPECT_EQ(read.status, 400);
      EXPECT_EQ(read.body, kNotAFile);
    }
    EXPECT_EQ(answered_soon(box, "fs_hash", with(address({name}), {{"op", 1}})).body, kNotAFile);
    EXPECT_EQ(answered_soon(box, "fs_copy", Json{{"fd", "D"}, {"fp", {name}}, {"td", "D"}, {"tp", {"copy.txt"}}, {"op", 2}, {"progress", 1}}).body,
              kNotAFile);
    EXPECT_FALSE(box.exists("copy.txt"));
  }
  BridgeReply hits = answered_soon(box, "fs_search", with(address({}), {{"pattern", "*"}, {"needle", "needle"}, {"op", 3}, {"progress", 1}}));
  EXPECT_EQ(Json::parse(hits.body), Json::parse(R"([{"path":["plain.txt"],"isDir":false}])"));
  EXPECT_EQ(box.ok("fs_stat", address({"plain.txt"}))["size"], 6) << "the host still answers";
  ::close(sock);
}

TEST(FsSavePaths, AReadStopsAtItsBoundAndCanBeCancelled) {
  Sandbox box;
  // Sparse: more than one read takes, without filling the disk.
  box.put("huge.bin", "");
  fs::resize_file(box.at("huge.bin"), (2ull << 30) + 1);
  EXPECT_EQ(box.fails("fs_read", with(address({"huge.bin"}), {{"limit", nullptr}})), "The file is larger than 2 GiB, the most one read takes");
  BridgeReply head = box.call("fs_read", with(address({"huge.bin"}), {{"limit", 5}}));
  EXPECT_EQ(head.body, std::string(5, '\0'));

  box.put("doc.txt", "text");
  box.state().cancel(41);
  EXPECT_EQ(box.fails("fs_read", with(address({"doc.txt"}), {{"limit", nullptr}, {"op", 41}})), "Cancelled");
  EXPECT_EQ(box.call("fs_read", with(address({"doc.txt"}), {{"limit", nullptr}, {"op", 42}})).body, "text");
  EXPECT_EQ(box.fails("fs_read", with(address({"doc.txt"}), {{"limit", nullptr}, {"op", "x"}})),
            "The argument op of fs_read must be a whole number from 0 to 4294967295");
}

// Quick commands have workers of their own: a save completes while every worker of the long
// operations is taken.
TEST(FsSavePaths, ASaveCompletesWhileFourLongOperationsRun) {
  Sandbox box;
  box.put("doc.txt", "old");
  box.put("data.bin", std::string(1000, 'd'));
  CommandTable table = build_command_table();
  std::promise<void> open_gate;
  std::shared_future<void> gate = open_gate.get_future().share();
  std::atomic<int> started{0};
  for (const char* name : {"fs_hash", "fs_search", "fs_du", "fs_copy"}) {
    Command held = *table.find(name);
    held.run = [run = held.run, gate, &started](CommandContext& context) {
      ++started;
      gate.wait();
      return run(context);
    };
    table.add(std::move(held));
  }
  AppState state;
  std::atomic<int> long_done{0};
  {
    Bridge bridge(state, std::move(table), nullptr, 4);
    const auto request = [](const char* name, Json args) { return BridgeRequest{name, args.dump(), ""}; };
    const auto count = [&long_done](BridgeReply) { ++long_done; };
    bridge.handle(request("fs_hash", with(address({"data.bin"}), {{"op", 1}})), count);
    bridge.handle(request("fs_search", with(address({}), {{"pattern", "*"}, {"needle", nullptr}, {"op", 2}, {"progress", 1}})), count);
    bridge.handle(request("fs_du", with(address({}), {{"op", 3}})), count);
    bridge.handle(request("fs_copy", Json{{"fd", "D"}, {"fp", {"data.bin"}}, {"td", "D"}, {"tp", {"copy.bin"}}, {"op", 4}, {"progress", 1}}), count);
    for (int i = 0; i < 500 && started < 4; ++i) std::this_thread::sleep_for(10ms);
    ASSERT_EQ(started, 4) << "all four long operations are running";

    std::promise<BridgeReply> saved;
    bridge.handle(BridgeRequest{"fs_write", "new", Sandbox::percent_encode(header({"doc.txt"}, "q1", false, true).dump())},
                  [&saved](BridgeReply reply) { saved.set_value(std::move(reply)); });
    std::future<BridgeReply> answer = saved.get_future();
    const bool in_time = answer.wait_for(10s) == std::future_status::ready;
    const int done_before_the_save = long_done;
    open_gate.set_value();
    ASSERT_TRUE(in_time) << "the save waited behind the long operations";
    EXPECT_EQ(answer.get().status, 200);
    EXPECT_EQ(done_before_the_save, 0);
  }  // the bridge waits for the long operations here
  EXPECT_EQ(long_done, 4);
  EXPECT_EQ(box.get("doc.txt"), "new");
  EXPECT_EQ(box.get("copy.bin"), std::string(1000, 'd'));
}

// A copy of any size replaces its destination only once it is complete.
TEST(FsSavePaths, ACopyThatFailsLeavesTheDestinationWhole) {
  struct Case {
    const char* name;
    size_t size;
    std::function<void(SaveSteps&)> inject;
  } cases[] = {
      {"a small copy on a full disk", 1000,
       [](SaveSteps& s) {
         s.copy_whole = [](const std::string&, const std::string& to) {
           std::ofstream(to) << "cut";  // what a copy cut short leaves
           return ENOSPC;
         };
       }},
      {"a large copy on a full disk", 70u << 20,
       [](SaveSteps& s) {
         s.write = [](platform::FileHandle& file, const char* data, size_t size) -> platform::SysCode {
           static int blocks = 0;
           return ++blocks % 3 == 0 ? ENOSPC : platform::write_all(file, data, size);
         };
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox box;
    RestoreSteps restore;
    box.put("source.bin", std::string(c.size, 's'));
    box.put("dest.bin", "the destination as it was");
    c.inject(save_steps());
    EXPECT_EQ(box.fails("fs_copy", Json{{"fd", "D"}, {"fp", {"source.bin"}}, {"td", "D"}, {"tp", {"dest.bin"}}, {"op", 5}, {"progress", 1}}),
              "The disk is full");
    EXPECT_EQ(box.get("dest.bin"), "the destination as it was");
    EXPECT_TRUE(box.partials().empty());
    save_steps() = SaveSteps{};
    EXPECT_TRUE(box.ok("fs_copy", Json{{"fd", "D"}, {"fp", {"source.bin"}}, {"td", "D"}, {"tp", {"dest.bin"}}, {"op", 6}, {"progress", 1}}).is_null());
    EXPECT_TRUE(box.get("dest.bin") == std::string(c.size, 's'));
  }
}

}  // namespace
}  // namespace orveli::test

#endif  // !_WIN32
