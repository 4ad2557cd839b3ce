/*
 * Holds the drive map and the cancel flags of operations, each guarded by its own mutex. Drive
 * lookups return copies, so callers keep no reference into a map that set_drives may replace. An
 * operation and its cancel meet through one shared atomic flag, whichever arrives first.
 */
#include "lib/app_state.h"

namespace orveli {

void AppState::set_drives(std::map<std::string, std::string> drives) {
  std::lock_guard lock(drives_lock_);
  drives_ = std::move(drives);
}

std::optional<std::string> AppState::drive_root(const std::string& letter) const {
  std::lock_guard lock(drives_lock_);
  auto it = drives_.find(letter);
  if (it == drives_.end()) return std::nullopt;
  return it->second;
}

std::map<std::string, std::string> AppState::drives() const {
  std::lock_guard lock(drives_lock_);
  return drives_;
}

bool AppState::drives_empty() const {
  std::lock_guard lock(drives_lock_);
  return drives_.empty();
}

CancelFlag AppState::cancel_flag(uint32_t op) {
  std::lock_guard lock(ops_lock_);
  auto& flag = ops_[op];
  if (!flag) flag = std::make_shared<std::atomic<bool>>(false);
  return flag;
}

void AppState::cancel(uint32_t op) {
  std::lock_guard lock(ops_lock_);
  auto& flag = ops_[op];
  if (!flag) flag = std::make_shared<std::atomic<bool>>(true);
  flag->store(true);
}

void AppState::forget(uint32_t op) {
  std::lock_guard lock(ops_lock_);
  // Drops only the registry's pointer; whoever still holds the flag can go on reading it.
  ops_.erase(op);
}

bool AppState::has_op(uint32_t op) const {
  std::lock_guard lock(ops_lock_);
  return ops_.count(op) != 0;
}

}  // namespace orveli
