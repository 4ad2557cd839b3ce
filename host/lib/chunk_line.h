#pragma once
// The chunks of one file write, run one after another in the order they came: a page may
// send the next chunk while the host still writes the last, and the road that carries
// them holds it until then. One thread only (the shell's main thread).
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <string>

namespace orveli {

class ChunkLine {
 public:
  // How many chunks of one write may wait behind the one under way.
  static constexpr size_t kMaxWaiting = 2;

  // Starts the chunk (calls `start`) when no chunk of the write `tag` is under way, or
  // queues it behind the one that is. False, and nothing is kept, when `kMaxWaiting`
  // chunks of the write wait already.
  bool submit(const std::string& tag, std::function<void()> start);
  // The chunk of `tag` under way has ended, however it went: the next one starts.
  void finished(const std::string& tag);
  // Writes with a chunk under way (for tests).
  size_t writes() const { return lines_.size(); }

 private:
  std::map<std::string, std::deque<std::function<void()>>> lines_;  // the waiting chunks of each busy write
};

}  // namespace orveli
