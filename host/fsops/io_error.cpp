/*
 * Turns system error numbers into the few sentences the user is shown. A number is sorted into an
 * IoKind by its platform's table and kept together with the system's own message. A known kind
 * gets a fixed sentence, Other falls back to that message, and fail_with_system_error throws the
 * result as a CommandFailure.
 */
#include "fsops/io_error.h"

#include <cerrno>

#include "lib/command.h"
#include "platform/platform.h"

namespace orveli {

// Both tables are built on every platform; the choice between them is made in
// io_error_from_system.
IoKind io_kind_of_windows_code(uint32_t code) {
  switch (code) {
    case 2: case 3: case 15: case 53: case 67: return IoKind::NotFound;
    case 5: case 10013: return IoKind::AccessDenied;
    case 80: case 183: return IoKind::AlreadyExists;
    case 145: return IoKind::NotEmpty;
    case 19: return IoKind::ReadOnly;
    case 39: case 112: return IoKind::DiskFull;
    case 170: return IoKind::Busy;
    default: return IoKind::Other;  // a sharing violation (32) keeps the system's sentence
  }
}

IoKind io_kind_of_errno(int error) {
  switch (error) {
    case ENOENT: case ENOTDIR: case ENODEV: case ENXIO: return IoKind::NotFound;
    case EACCES: case EPERM: return IoKind::AccessDenied;
    case EEXIST: return IoKind::AlreadyExists;
    case ENOTEMPTY: return IoKind::NotEmpty;
    case EROFS: return IoKind::ReadOnly;
    // A used-up quota reads as a full disk. EDQUOT is not defined everywhere, hence the guard.
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
      return IoKind::DiskFull;
    case EBUSY:
#ifdef ETXTBSY
    case ETXTBSY:
#endif
      return IoKind::Busy;
    default: return IoKind::Other;
  }
}

std::string describe_io_error(const IoError& error) {
  switch (error.kind) {
    case IoKind::NotFound: return "Not found";
    case IoKind::AccessDenied: return "Access denied";
    case IoKind::AlreadyExists: return "Already exists";
    case IoKind::NotEmpty: return "The folder is not empty";
    case IoKind::ReadOnly: return "The drive is read-only";
    case IoKind::DiskFull: return "The disk is full";
    case IoKind::Busy: return "The file is in use by another program";
    case IoKind::Other: break;
  }
  // "Sharing failure (os error 32)" becomes "Sharing failure"; a text without the mark is kept
  // whole.
  auto cut = error.text.find(" (os error");
  return cut == std::string::npos ? error.text : error.text.substr(0, cut);
}

IoError io_error_from_system(int code) {
#if defined(_WIN32)
  return IoError{io_kind_of_windows_code(static_cast<uint32_t>(code)), platform::system_message(code)};
#else
  return IoError{io_kind_of_errno(code), platform::system_message(code)};
#endif
}

void fail_with_system_error(int code) {
  throw CommandFailure(describe_io_error(io_error_from_system(code)));
}

}  // namespace orveli
