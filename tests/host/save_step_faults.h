#pragma once
// Faults for the save steps, shared by the tests that make a write's steps fail or copy less
// than asked: the defaults put back when a test ends, and system copies cut short or failing.
#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "fsops/save_steps.h"
#include "platform/platform.h"

namespace orveli {

// Puts the default save steps back when a fault test ends.
struct RestoreSteps {
  ~RestoreSteps() { save_steps() = SaveSteps{}; }
};

using CopyStep = decltype(SaveSteps::copy);

// A system copy that copies at most `most` bytes of each request and adds what it copied to
// `in_system`; the host copies the rest itself.
inline CopyStep copy_at_most(uint64_t& in_system, uint64_t most) {
  return [&in_system, most](platform::FileHandle& from, uint64_t offset, uint64_t length, platform::FileHandle& into,
                            uint64_t& copied) {
    platform::SysCode code = platform::copy_in_system(from, offset, std::min(length, most), into, copied);
    in_system += copied;
    return code;
  };
}

// A system copy that fails as a full disk does, having copied nothing.
inline platform::SysCode copy_into_full_disk(platform::FileHandle&, uint64_t, uint64_t, platform::FileHandle&,
                                              uint64_t& copied) {
  copied = 0;
  return ENOSPC;
}

}  // namespace orveli
