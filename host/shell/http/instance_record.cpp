/*
 * Keeps a port, a secret and a process number as JSON in the user data folder. Writing fills a
 * neighbouring partial file and renames it into place, so a reader doesn't meet a half-written
 * record. Reading gives nullopt alike for a missing, malformed or out-of-range file. Removal goes
 * through the same reader to check whose record it is.
 */
#include "shell/http/instance_record.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include "lib/app_identity.h"
#include "lib/json.h"
#include "platform/platform.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace orveli {

namespace fs = std::filesystem;

std::optional<fs::path> instance_record_path() {
  std::optional<fs::path> folder = platform::user_data_folder();
  if (!folder) return std::nullopt;
  return *folder / "instance.json";
}

std::optional<InstanceRecord> read_instance_record(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  try {
    Json json = Json::parse(text.str());
    InstanceRecord record;
    // Taken as int so the range check sees the real number: 70000 cast straight to uint16_t would
    // become 4464.
    int port = json.at("port").get<int>();
    if (port < 1 || port > 65535) return std::nullopt;
    record.port = uint16_t(port);
    record.secret = json.at("secret").get<std::string>();
    if (record.secret.empty()) return std::nullopt;
    // Port and secret are required, but a missing process number just reads as 0.
    record.process = json.value("process", 0u);
    return record;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

bool write_instance_record(const fs::path& file, const InstanceRecord& record) {
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  if (ec) return false;
  std::string text = Json::object({{"port", record.port}, {"secret", record.secret}, {"process", record.process}}).dump();
  fs::path partial = file;
  partial += ".partial";
#if defined(_WIN32)
  // The folder is the user's own (LOCALAPPDATA inherits an ACL that admits only them).
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) return false;
  }
#else
  int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  // A partial file left by another run may have had wider rights.
  bool written = ::fchmod(fd, 0600) == 0 && ::write(fd, text.data(), text.size()) == ssize_t(text.size());
  // close() comes first in the expression so the descriptor is released even after a failed write.
  written = (::close(fd) == 0) && written;
  if (!written) {
    fs::remove(partial, ec);
    return false;
  }
#endif
  fs::rename(partial, file, ec);
  if (!ec) return true;
  fs::remove(partial, ec);
  return false;
}

void remove_instance_record(const fs::path& file, const std::string& secret) {
  auto record = read_instance_record(file);
  // A later run may have replaced the file; a different secret means the record is not the
  // caller's to delete.
  if (!record || record->secret != secret) return;
  std::error_code ec;
  fs::remove(file, ec);
}

}  // namespace orveli
