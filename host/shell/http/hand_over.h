#pragma once
// A later start of the desktop program hands its files to the instance that is already
// running, over that instance's loopback port (POST /hand-over with the secret of its
// instance record).
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/http/instance_record.h"

namespace orveli {

// Sends the files (none: the instance only shows itself); false when the instance cannot
// be reached in `patience` or refuses them (then the caller starts a window of its own).
bool hand_over_files(const InstanceRecord& instance, const std::vector<std::string>& files,
                                              std::chrono::milliseconds patience = std::chrono::seconds(3));

}  // namespace orveli
