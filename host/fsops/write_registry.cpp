/*
 * Tracks which partial files have a chunk in progress: claim marks an entry busy, release stores
 * the new record and frees it, and forget drops the entry, so later claims that are not fresh are
 * refused.
 */
#include "fsops/write_registry.h"

namespace orveli {

bool WriteRegistry::claim(const std::string& partial, bool fresh, PartialRecord& record) {
  std::lock_guard<std::mutex> hold(lock_);
  auto found = writes_.find(partial);
  if (found != writes_.end() && found->second.busy) return false;
  if (fresh) {
    writes_[partial] = Entry{{}, false, true};
    return true;
  }
  if (found == writes_.end() || !found->second.known) return false;
  found->second.busy = true;
  record = found->second.record;
  return true;
}

void WriteRegistry::release(const std::string& partial, const PartialRecord& record) {
  std::lock_guard<std::mutex> hold(lock_);
  auto found = writes_.find(partial);
  // Aborted meanwhile: the write stays ended.
  if (found == writes_.end()) return;
  // Overwriting the whole entry stores the new length and clears the busy mark in one step under
  // the lock.
  found->second = Entry{record, true, false};
}

void WriteRegistry::forget(const std::string& partial) {
  std::lock_guard<std::mutex> hold(lock_);
  writes_.erase(partial);
}

WriteRegistry& write_registry() {
  static WriteRegistry registry;
  return registry;
}

}  // namespace orveli
