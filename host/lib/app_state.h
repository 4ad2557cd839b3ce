#pragma once
// The host's one shared record: the drive table and the operation registry, each behind
// its own lock, held only for the map operation itself.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace orveli {

using CancelFlag = std::shared_ptr<std::atomic<bool>>;

class AppState {
 public:
  // Drive table: letter ("C") to root ("/" or "C:\").
  void set_drives(std::map<std::string, std::string> drives);
  std::optional<std::string> drive_root(const std::string& letter) const;
  std::map<std::string, std::string> drives() const;
  bool drives_empty() const;

  // Operation registry. Whichever comes first, the operation or its cancel, creates the entry.
  CancelFlag cancel_flag(uint32_t op);
  void cancel(uint32_t op);
  void forget(uint32_t op);
  bool has_op(uint32_t op) const;

 private:
  mutable std::mutex drives_lock_;
  std::map<std::string, std::string> drives_;
  mutable std::mutex ops_lock_;
  std::map<uint32_t, CancelFlag> ops_;
};

}  // namespace orveli
