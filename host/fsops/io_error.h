#pragma once
// One table from file-system failures to the sentences the user is shown.
#include <cstdint>
#include <string>

namespace orveli {

enum class IoKind { NotFound, AccessDenied, AlreadyExists, NotEmpty, ReadOnly, DiskFull, Busy, Other };

struct IoError {
  IoKind kind = IoKind::Other;
  std::string text;  // the system's own message, used for IoKind::Other
};

IoKind io_kind_of_windows_code(uint32_t code);
IoKind io_kind_of_errno(int error);

// The user's sentence for a failure: a fixed text per kind, else the failure's own text
// cut before " (os error".
std::string describe_io_error(const IoError& error);

// A failure from this platform's error number (errno on POSIX, GetLastError on Windows),
// with the system's message.
IoError io_error_from_system(int code);

// Throws the CommandFailure of a system error number.
[[noreturn]] void fail_with_system_error(int code);

}  // namespace orveli
