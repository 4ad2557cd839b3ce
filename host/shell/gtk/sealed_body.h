#pragma once
// A write's body as the desktop window's bulk road receives it: a memory file the page filled
// and sealed. The file is checked when it arrives and kept as it is: a file write copies from
// it inside the system, and its bytes are mapped into this process only when something asks
// for them in memory.
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "lib/command.h"
#include "platform/platform.h"
#include "platform/posix/shared_memory.h"

namespace orveli::gtk {

class SealedBody final : public HeldBody {
 public:
  // Takes `fd` (closed in every case) when it is a memory file sealed against writing,
  // growing and shrinking that holds at most `limit` bytes; otherwise null, with the reason
  // in `why`.
  static std::shared_ptr<SealedBody> take(int fd, size_t limit, std::string& why) {
    platform::FileHandle file(fd);
    std::optional<size_t> size = fd >= 0 ? platform::sealed_size(fd, limit, why) : std::nullopt;
    if (!size) {
      if (why.empty()) why = "The bytes did not come in sealed shared memory";
      return nullptr;
    }
    return std::shared_ptr<SealedBody>(new SealedBody(std::move(file), *size));
  }

  std::string_view bytes() const override {
    std::lock_guard lock(mapping_);
    if (!mapped_) {
      std::string why;
      mapped_ = platform::SharedBytes::map_checked(int(file_.native()), size_, why);
      if (!mapped_) throw CommandFailure(why);
    }
    return mapped_->view();
  }
  size_t size() const override { return size_; }
  platform::FileHandle* file() const override { return &file_; }

 private:
  SealedBody(platform::FileHandle file, size_t size) : file_(std::move(file)), size_(size) {}

  // The system copies from the file at given offsets, never moving its position.
  mutable platform::FileHandle file_;
  size_t size_;
  mutable std::mutex mapping_;
  mutable std::optional<platform::SharedBytes> mapped_;
};

}  // namespace orveli::gtk
