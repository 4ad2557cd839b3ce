/*
 * Runs the chunks of each write one at a time: a tag present in lines_ means a chunk is under way,
 * even when its queue is empty. Each started chunk must be followed by one finished call, or its
 * write stays busy.
 */
#include "lib/chunk_line.h"

#include <utility>

namespace orveli {

bool ChunkLine::submit(const std::string& tag, std::function<void()> start) {
  auto busy = lines_.find(tag);
  if (busy == lines_.end()) {
    // Entered before start runs, so a start that calls finished at once finds its line.
    lines_.emplace(tag, std::deque<std::function<void()>>());
    start();
    return true;
  }
  if (busy->second.size() >= kMaxWaiting) return false;
  busy->second.push_back(std::move(start));
  return true;
}

void ChunkLine::finished(const std::string& tag) {
  auto busy = lines_.find(tag);
  if (busy == lines_.end()) return;
  if (busy->second.empty()) {
    lines_.erase(busy);
    return;
  }
  std::function<void()> next = std::move(busy->second.front());
  busy->second.pop_front();
  next();
}

}  // namespace orveli
