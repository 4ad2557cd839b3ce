#pragma once
// The running desktop instance of this user: its port and the secret a later start needs
// to hand files over. The record lives in the user's own data folder, written readable
// by the user alone; the secret never appears on a command line.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace orveli {

struct InstanceRecord {
  uint16_t port = 0;
  std::string secret;
  uint32_t process = 0;  // the host's process id, for the reader's information only
};

// <user data folder>/com.corvane.orveli/instance.json (LOCALAPPDATA on Windows,
// XDG_DATA_HOME or ~/.local/share elsewhere); nullopt without such a folder.
std::optional<std::filesystem::path> instance_record_path();

// nullopt for a missing, unreadable or malformed record.
std::optional<InstanceRecord> read_instance_record(const std::filesystem::path& file);

// Replaces the record in one step; false when it cannot be written.
bool write_instance_record(const std::filesystem::path& file, const InstanceRecord& record);

// Removes the record if it is still this instance's (a later instance may have replaced it).
void remove_instance_record(const std::filesystem::path& file, const std::string& secret);

}  // namespace orveli
