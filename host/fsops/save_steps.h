#pragma once
// The steps of a file write or copy that can fail, gathered in one place so that tests can
// make any of them fail (a full disk, a refused folder, a refused rename) and show that the
// old file stays whole, or copy nothing inside the system (where it cannot). They default to the platform's own calls.
#include <functional>
#include <string>

#include "platform/platform.h"

namespace orveli {

struct SaveSteps {
  std::function<platform::SysCode(const std::string&, platform::OpenMode, platform::FileHandle&)> open =
      platform::open_file;
  std::function<platform::SysCode(platform::FileHandle&, const char*, size_t)> write = platform::write_all;
  std::function<platform::SysCode(platform::FileHandle&, uint64_t, uint64_t, platform::FileHandle&, uint64_t&)> copy =
      platform::copy_in_system;
  std::function<platform::SysCode(platform::FileHandle&)> flush = platform::flush_file;
  std::function<platform::SysCode(const std::string&, const std::string&)> rename = platform::rename_replace;
  // A copy below the block-copy size, in one system copy.
  std::function<platform::SysCode(const std::string&, const std::string&)> copy_whole = platform::copy_file_whole;
};

// The steps in force; tests replace members and put the defaults back afterwards.
SaveSteps& save_steps();

}  // namespace orveli
