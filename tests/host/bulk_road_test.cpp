// The desktop window's bulk road without a window: what its gate lets through, the sealed
// shared memory that carries the bytes (a sender cannot hand over memory it could still
// change or cut short), the order in which one write's chunks run, the bridge handing a
// read's answer over unread, and a write's body copied from its memory file by the system.
#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fsops/save_steps.h"
#include "save_step_faults.h"
#include "lib/chunk_line.h"
#include "platform/platform.h"
#include "platform/posix/shared_memory.h"
#include "sandbox.h"
#include "shell/gtk/bulk_gate.h"
#include "shell/gtk/sealed_body.h"

namespace orveli::test {
namespace {

using platform::SharedBytes;
using platform::SharedWriter;

TEST(BulkRoadGate, CarriesReadsAndWritesOfTheOwnPageAlone) {
  struct Case {
    bool own_view;
    const char* page;
    const char* command;
    int descriptors;
    bool admitted;
  } cases[] = {
      {true, "orveli://app/index.html", "fs_read", 0, true},
      {true, "orveli://app/index.html", "fs_write", 1, true},
      {true, "orveli://app/index.html", "fs_write", 0, true},  // an empty body
      {true, "orveli://app/index.html", "fs_read", 1, false},
      {true, "orveli://app/index.html", "fs_write", 2, false},
      {true, "orveli://app/index.html", "fs_abs", 0, false},  // every other command takes the scheme
      {true, "orveli://app/index.html", "sys_run", 0, false},
      {true, "orveli://app/index.html", "", 0, false},
      {false, "orveli://app/index.html", "fs_read", 0, false},  // another view
      {true, nullptr, "fs_read", 0, false},
      {true, "http://127.0.0.1:8080/", "fs_read", 0, false},
      {true, "orveli://app.example.com/", "fs_read", 0, false},
      {true, "orveli://app:80/", "fs_read", 0, false},
      {true, "orveli://user@app/", "fs_read", 0, false},
      {true, "file:///tmp/page.html", "fs_write", 1, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(gtk::bulk_road_admits(c.own_view, c.page, c.command, c.descriptors), c.admitted)
        << (c.page ? c.page : "(none)") << ' ' << c.command << ' ' << c.descriptors;
}

std::string big_bytes(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = char((i * 131) >> 3);
  return bytes;
}

TEST(BulkRoadMemory, SealedCopiesAndWrittenAnswersMapToTheirBytes) {
  for (size_t size : {size_t(0), size_t(1), size_t(5 << 20) + 7}) {
    std::string bytes = big_bytes(size);
    std::string why;
    auto mapped = SharedBytes::map_sealed(platform::sealed_copy(bytes.data(), bytes.size()), 64 << 20, why);
    ASSERT_TRUE(mapped) << why;
    EXPECT_TRUE(mapped->view() == bytes) << size << " bytes";

    // The shell's answer, some of it added in pieces, the rest by the system.
    SharedWriter writer;
    size_t head = size / 3;
    for (size_t at = 0; at < head; at += 300000) writer.append(bytes.data() + at, std::min<size_t>(head - at, 300000));
    ASSERT_EQ(write(writer.end_descriptor(), bytes.data() + head, size - head), ssize_t(size - head));
    writer.added(size - head);
    int fd = writer.seal();
    if (size > 0) EXPECT_NE(ftruncate(fd, 0), 0) << "a sealed answer cannot be cut short";
    EXPECT_NE(ftruncate(fd, off_t(size) + 1), 0) << "nor made longer";
    auto answer = SharedBytes::map_sealed(fd, 64 << 20, why);
    ASSERT_TRUE(answer) << why;
    EXPECT_TRUE(answer->view() == bytes) << size << " bytes";
  }
}

TEST(BulkRoadMemory, RefusesMemoryTheSenderCouldStillChange) {
  const std::string bytes = big_bytes(4096);
  auto memory_file = [&](int seals) {
    return [&bytes, seals] {
      int fd = memfd_create("test", MFD_CLOEXEC | MFD_ALLOW_SEALING);
      EXPECT_EQ(write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
      if (seals) EXPECT_EQ(fcntl(fd, F_ADD_SEALS, seals), 0);
      return fd;
    };
  };
  Sandbox box;
  box.put("plain.txt", bytes);
  auto plain_file = [&box] { return open(box.at("plain.txt").c_str(), O_RDONLY | O_CLOEXEC); };
  auto a_pipe = [] {
    int ends[2];
    EXPECT_EQ(pipe(ends), 0);
    close(ends[1]);
    return ends[0];
  };
  struct Case {
    const char* what;
    std::function<int()> fd;
    size_t limit;
  } cases[] = {
      {"an unsealed memory file", memory_file(0), 1 << 20},
      {"one that may still shrink", memory_file(F_SEAL_GROW | F_SEAL_WRITE), 1 << 20},
      {"one that may still be written", memory_file(F_SEAL_SHRINK | F_SEAL_GROW), 1 << 20},
      {"more than the limit", memory_file(F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE), 4095},
      {"a plain file", plain_file, 1 << 20},
      {"a pipe", a_pipe, 1 << 20},
      {"no descriptor", [] { return -1; }, 1 << 20},
  };
  // Refused alike where the shell maps the bytes and where it keeps the file to copy from.
  for (const Case& c : cases) {
    std::string why;
    int fd = c.fd();
    EXPECT_FALSE(SharedBytes::map_sealed(fd, c.limit, why)) << c.what;
    EXPECT_FALSE(why.empty()) << c.what;
    EXPECT_EQ(fcntl(fd, F_GETFD), -1) << c.what << ": the descriptor is closed";

    why.clear();
    fd = c.fd();
    EXPECT_FALSE(gtk::SealedBody::take(fd, c.limit, why)) << c.what;
    EXPECT_FALSE(why.empty()) << c.what;
    EXPECT_EQ(fcntl(fd, F_GETFD), -1) << c.what << ": the descriptor is closed";
  }
}

// A write's body that came as a sealed memory file is copied from it by the system; what the
// system does not copy is written from the mapped bytes, and a failing copy leaves the old
// file whole. The chunks land one after the other, as a save's do.
TEST(BulkRoadBridge, AWritesSealedBodyIsCopiedWhateverTheSystemManages) {
  uint64_t in_system = 0;
  const auto at_most = [&in_system](uint64_t most) { return copy_at_most(in_system, most); };
  const std::string bytes = big_bytes((3 << 20) + 11), old = "the old file";
  const size_t first = (1 << 20) + 5;
  struct Case {
    const char* name;
    CopyStep copy;
    std::string failure;
    uint64_t in_system;
  } cases[] = {
      {"the system copies all", at_most(UINT64_MAX), "", bytes.size()},
      {"the system copies nothing", at_most(0), "", 0},
      {"the system stops part way", at_most(12345), "", 2 * 12345},
      {"the disk fills while copying", copy_into_full_disk, "The disk is full", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox box;
    box.put("doc.bin", old);
    RestoreSteps restore;
    save_steps().copy = c.copy;
    in_system = 0;
    auto chunk = [&](std::string_view part, bool append, bool last) {
      Json header{{"drive", "D"}, {"path", {"doc.bin"}}, {"tag", "sealed"}, {"append", append}, {"last", last}, {"mtime", 0}};
      BridgeRequest request{"fs_write", "", Sandbox::percent_encode(header.dump())};
      std::string why;
      request.held = gtk::SealedBody::take(platform::sealed_copy(part.data(), part.size()), 64 << 20, why);
      EXPECT_TRUE(request.held) << why;
      return box.run(request);
    };
    BridgeReply reply = chunk(std::string_view(bytes).substr(0, first), false, false);
    if (reply.status == 200) reply = chunk(std::string_view(bytes).substr(first), true, true);
    if (c.failure.empty()) {
      EXPECT_EQ(reply.status, 200) << reply.body;
      EXPECT_TRUE(box.get("doc.bin") == bytes);
      EXPECT_EQ(in_system, c.in_system);
    } else {
      EXPECT_EQ(reply.body, c.failure);
      EXPECT_EQ(box.get("doc.bin"), old);
    }
    EXPECT_TRUE(box.partials().empty());
  }
}

TEST(BulkRoadChunks, OneWritesChunksRunInOrderOneAtATime) {
  ChunkLine line;
  std::vector<std::string> started;
  auto chunk = [&](std::string name) { return [&started, name] { started.push_back(name); }; };
  EXPECT_TRUE(line.submit("a", chunk("a0")));
  EXPECT_TRUE(line.submit("a", chunk("a1")));
  EXPECT_TRUE(line.submit("b", chunk("b0")));  // another write is not held up
  EXPECT_TRUE(line.submit("a", chunk("a2")));
  EXPECT_FALSE(line.submit("a", chunk("a3"))) << "no more than two wait behind the one under way";
  EXPECT_EQ(started, (std::vector<std::string>{"a0", "b0"}));
  line.finished("a");
  EXPECT_EQ(started.back(), "a1");
  line.finished("b");
  line.finished("a");
  line.finished("a");
  EXPECT_EQ(started, (std::vector<std::string>{"a0", "b0", "a1", "a2"}));
  EXPECT_EQ(line.writes(), 0u) << "ended writes leave nothing behind";

  // A chunk that ends while it starts (a refusal) lets the next one start at once.
  started.clear();
  EXPECT_TRUE(line.submit("c", [&] {
    started.push_back("c0");
    line.finished("c");
  }));
  EXPECT_TRUE(line.submit("c", chunk("c1")));
  EXPECT_EQ(started, (std::vector<std::string>{"c0", "c1"}));
}

TEST(BulkRoadBridge, AnUnreadAnswerIsTheWholeFileAndAFailureStaysTheCommands) {
  Sandbox box;
  const std::string bytes = big_bytes(3 << 20);
  box.put("big.bin", bytes);
  BridgeRequest read{"fs_read", Json{{"drive", "D"}, {"path", {"big.bin"}}, {"limit", nullptr}}.dump(), ""};
  read.unread_answer = true;
  BridgeReply reply = box.run(read);
  ASSERT_EQ(reply.status, 200) << reply.body;
  EXPECT_TRUE(reply.body.empty());
  ASSERT_TRUE(reply.rest);
  std::string whole;
  read_piece(*reply.rest, whole, bytes.size() + 1);
  EXPECT_TRUE(whole == bytes);

  // The same answer moved by the system into a memory file, as the window's road takes it.
  reply = box.run(read);
  ASSERT_TRUE(reply.rest);
  SharedWriter writer;
  {
    platform::FileHandle into(writer.end_descriptor());
    size_t total = 0;
    while (std::optional<size_t> moved = reply.rest->move_into(into, 1 << 20)) {
      if (*moved == 0) break;
      total += *moved;
    }
    into.release();
    writer.added(total);
  }
  EXPECT_EQ(writer.size(), bytes.size());
  std::string why;
  auto moved = SharedBytes::map_sealed(writer.seal(), 64 << 20, why);
  ASSERT_TRUE(moved) << why;
  EXPECT_TRUE(moved->view() == bytes);

  BridgeRequest missing{"fs_read", Json{{"drive", "D"}, {"path", {"none.bin"}}, {"limit", nullptr}}.dump(), ""};
  missing.unread_answer = true;
  reply = box.run(missing);
  EXPECT_EQ(reply.status, 400);
  EXPECT_EQ(reply.body, "Not found");
}

}  // namespace
}  // namespace orveli::test
#endif  // !_WIN32
