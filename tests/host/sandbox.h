#pragma once
// A sandbox for the file command tests: a fresh temporary folder served as drive D
// (through ORVELI_DRIVES), the real command table behind a Bridge, and the progress
// messages the commands send. On Windows the drives are the system's own: the folder is
// only a place for files, reached through its real path.
#include <gtest/gtest.h>
#include <stdlib.h>
#if defined(_WIN32)
#include <process.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <functional>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "lib/bridge.h"
#include "lib/command_table.h"

namespace orveli::test {

namespace fs = std::filesystem;

class Sandbox {
 public:
  // `extra_drives` is appended to the drive table, e.g. "E=/dev/shm/x".
  explicit Sandbox(const std::string& extra_drives = "")
      : root_(make_folder()), bridge_(state_, build_command_table(), sink(), 1) {
    std::string drives = "D=" + root_;
    if (!extra_drives.empty()) drives += ";" + extra_drives;
#if !defined(_WIN32)
    ::setenv("ORVELI_DRIVES", drives.c_str(), 1);
#endif
  }
  ~Sandbox() {
    std::error_code ignored;
    // Read-only folders left by a test must not stop the clean-up.
    for (auto it = fs::recursive_directory_iterator(root_, ignored); it != fs::recursive_directory_iterator();
         it.increment(ignored))
      if (!it->is_symlink()) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(root_, ignored);
  }
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  const std::string& root() const { return root_; }
  std::string at(const std::string& relative) const { return root_ + "/" + relative; }

  void put(const std::string& relative, const std::string& content) const {
    fs::create_directories(fs::path(at(relative)).parent_path());
    std::ofstream(at(relative), std::ios::binary) << content;
  }
  std::string get(const std::string& relative) const {
    std::ifstream in(at(relative), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  bool exists(const std::string& relative) const {
#if defined(_WIN32)
    std::error_code ignored;
    return fs::symlink_status(fs::u8path(at(relative)), ignored).type() != fs::file_type::not_found &&
           !ignored;
#else
    struct stat st {};
    return ::lstat(at(relative).c_str(), &st) == 0;
#endif
  }
  // Names in a folder that look like partial files.
  std::vector<std::string> partials(const std::string& folder = "") const {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder.empty() ? root_ : at(folder)))
      if (entry.path().filename().string().find(".qz-part-") != std::string::npos)
        found.push_back(entry.path().filename().string());
    return found;
  }

  BridgeReply call(const std::string& name, const Json& args) {
    return bridge_.run_now(BridgeRequest{name, args.dump(), ""});
  }
  BridgeReply call_raw(const std::string& name, const std::string& body, const std::string& qz) {
    return bridge_.run_now(BridgeRequest{name, body, qz});
  }
  BridgeReply run(const BridgeRequest& request) { return bridge_.run_now(request); }
  // One chunk of a write with its header percent-encoded as the front end sends it.
  BridgeReply write_chunk(const Json& header, const std::string& body) {
    return call_raw("fs_write", body, percent_encode(header.dump()));
  }

  // The answer of a call that must succeed.
  Json ok(const std::string& name, const Json& args) {
    BridgeReply reply = call(name, args);
    EXPECT_EQ(reply.status, 200) << name << " failed: " << reply.body;
    if (reply.status != 200 || reply.content_type != "application/json") return nullptr;
    return Json::parse(reply.body);
  }
  // The failure text of a call that must fail.
  std::string fails(const std::string& name, const Json& args) {
    BridgeReply reply = call(name, args);
    EXPECT_EQ(reply.status, 400) << name << " answered " << reply.body;
    return reply.body;
  }

  std::vector<Json> messages() {
    std::lock_guard<std::mutex> lock(messages_lock_);
    return messages_;
  }

  AppState& state() { return state_; }

  // Called with every progress message as it is sent (from the command's thread).
  std::function<void(const Json&)> on_message;

  static std::string percent_encode(const std::string& text) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
      if (std::isalnum(c) || std::string_view("-_.!~*'()").find(char(c)) != std::string_view::npos) {
        out.push_back(char(c));
      } else {
        out += '%';
        out += digits[c >> 4];
        out += digits[c & 15];
      }
    }
    return out;
  }

 private:
  static std::string make_folder() {
#if defined(_WIN32)
    static int count = 0;
    for (int attempt = 0; attempt < 1000; ++attempt) {
      fs::path folder = fs::temp_directory_path() /
                        ("orveli-fs-" + std::to_string(::_getpid()) + "-" + std::to_string(++count));
      std::error_code ec;
      if (fs::create_directory(folder, ec)) {
        std::u8string text = folder.u8string();
        return std::string(text.begin(), text.end());
      }
    }
    throw std::runtime_error("cannot make a sandbox folder");
#else
    std::string pattern = (fs::temp_directory_path() / "orveli-fs-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a sandbox folder");
    return pattern;
#endif
  }
  EventSink sink() {
    return [this](uint32_t, const Json& message) {
      {
        std::lock_guard<std::mutex> lock(messages_lock_);
        messages_.push_back(message);
      }
      if (on_message) on_message(message);
    };
  }

  std::string root_;
  AppState state_;
  std::mutex messages_lock_;
  std::vector<Json> messages_;
  Bridge bridge_;
};

// The address arguments of a path below drive D.
inline Json address(std::vector<std::string> path) {
  return Json{{"drive", "D"}, {"path", path}};
}

}  // namespace orveli::test

#if !defined(_WIN32)
#include <sys/wait.h>

namespace orveli::test {

// Runs `work` in a child process that has given up root (as user "nobody"), so a refused
// folder is refused for real even when the tests run as root, and hands back what `work`
// answered. nullopt when the child could not drop its rights (then the refusal cannot be
// provoked on this machine).
template <typename Work>
std::optional<std::string> as_unprivileged(Work work) {
  int pipe_ends[2];
  if (::pipe(pipe_ends) != 0) return std::nullopt;
  pid_t child = ::fork();
  if (child == 0) {
    ::close(pipe_ends[0]);
    std::string answer = "\x01" "cannot drop rights";
    if (::geteuid() != 0 || (::setgid(65534) == 0 && ::setuid(65534) == 0)) answer = work();
    (void)!::write(pipe_ends[1], answer.data(), answer.size());
    ::_exit(0);
  }
  ::close(pipe_ends[1]);
  std::string answer;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0) answer.append(buffer, size_t(n));
  ::close(pipe_ends[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (answer.rfind("\x01", 0) == 0) return std::nullopt;
  return answer;
}

}  // namespace orveli::test
#endif  // !_WIN32
