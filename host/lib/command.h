#pragma once
// What every native command shares: its declared arguments, what it receives when it
// runs, and what it answers. A command fails by throwing CommandFailure with the
// sentence the user is shown.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lib/app_state.h"
#include "lib/json.h"

namespace orveli {

namespace platform {
class FileHandle;
}

// The user-facing failure of a command; what() is the exact sentence.
class CommandFailure : public std::runtime_error {
 public:
  explicit CommandFailure(const std::string& text) : std::runtime_error(text) {}
};

enum class ArgType {
  Text,          // a JSON string
  TextList,      // a JSON array of strings
  Bool,          // true or false
  Number,        // any finite JSON number
  NumberOrNull,  // a non-negative number, or null
  Unsigned32,    // a whole number from 0 to 4294967295 (operation and channel numbers)
};

struct ArgSpec {
  std::string name;
  ArgType type;
};

// Where a command's arguments come from: the JSON request body, or (for the chunked
// write) the percent-encoded JSON of the "x-qz" header with the raw chunk as the body.
enum class ArgSource { JsonBody, QzHeader };

// Synchronous commands run to the end on the shell's main thread, in arrival order;
// pooled ones run on the worker pool and may finish in any order; long ones (copies,
// digests, searches) on a pool of their own, so they never keep a quick command waiting.
enum class RunMode { Sync, Pooled, Long };

// Sends one progress message on the channel named by the command's `progress` argument.
using ProgressSender = std::function<void(const Json& message)>;

// Raw bytes of a request held where they arrived (shared memory the page filled), so that
// the host never copies them into a buffer of its own.
class HeldBody {
 public:
  virtual ~HeldBody() = default;
  // The bytes in this process's memory (they may be mapped only when first asked for); a
  // failure to reach them throws CommandFailure.
  virtual std::string_view bytes() const = 0;
  virtual size_t size() const { return bytes().size(); }
  // A file that holds exactly these bytes from its start, for the system to copy from
  // without them passing through this process's memory; null when there is none.
  virtual platform::FileHandle* file() const { return nullptr; }
};

struct CommandContext {
  AppState& state;
  const Json& args;        // checked: every declared argument is there with its type
  std::string_view body;   // the raw body (chunked write only), when it is not held
  ProgressSender progress; // no-op when the command has no channel
  const HeldBody* held = nullptr;  // the raw body, when it is held where it arrived

  std::string_view raw_body() const { return held ? held->bytes() : body; }
};

// Raw bytes handed out as they are read (the whole-file read), so that an answer of any
// size passes through a few small buffers instead of one as large as the file.
class ByteStream {
 public:
  virtual ~ByteStream() = default;
  // Fills up to `room` bytes and answers how many; 0 means the bytes have ended. A
  // failure throws CommandFailure.
  virtual size_t read(char* into, size_t room) = 0;
  // How many bytes are expected (0 when unknown); only a hint for sizing buffers.
  virtual uint64_t size_hint() const { return 0; }
  // Moves up to `room` bytes into `into` at its position inside the system, where this
  // stream and the system can; answers how many (0: the bytes have ended), or nullopt when
  // it cannot, and the caller reads them instead. A failure throws CommandFailure.
  virtual std::optional<size_t> move_into(platform::FileHandle& into, size_t room) { return std::nullopt; }
};

// One JSON value, or raw bytes (the file read), held whole or read from a stream.
struct CommandResult {
  bool raw = false;
  Json value;
  std::string bytes;
  std::shared_ptr<ByteStream> stream;

  static CommandResult json(Json value) { return CommandResult{false, std::move(value), {}, nullptr}; }
  static CommandResult null() { return json(nullptr); }
  static CommandResult binary(std::string bytes) { return CommandResult{true, nullptr, std::move(bytes), nullptr}; }
  static CommandResult streamed(std::shared_ptr<ByteStream> stream) {
    return CommandResult{true, nullptr, {}, std::move(stream)};
  }
};

struct Command {
  std::string name;
  RunMode mode = RunMode::Pooled;
  ArgSource source = ArgSource::JsonBody;
  std::vector<ArgSpec> args;
  std::function<CommandResult(CommandContext&)> run;
};

}  // namespace orveli
