/*
 * Prepares the small HTML file that a browser is started on and turns its path into an address.
 * The folder comes first: it is found or created, and away from Windows it must pass an ownership
 * and permission check before its path is handed out. A page for the target is then written there
 * under a random name, and the resulting path can be encoded as a file URL. Failures travel back
 * as an empty optional with a sentence in the caller's error string.
 */
#include "shell/http/launch_page.h"

#include <cstdlib>
#include <system_error>

#include "lib/app_identity.h"
#include "platform/platform.h"
#include "shell/http/http_access.h"

#if defined(_WIN32)
#include <windows.h>

#include "platform/win32/wide.h"
#else
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace orveli {

namespace {

#if !defined(_WIN32)
// The folder must be ours and closed to everyone else; one left open (or made by another
// user before us) is closed or refused.
bool make_private(const std::filesystem::path& folder, std::string& error) {
  // The result in ec is not looked at: if the parents could not be made, the mkdir below fails and
  // reports the reason.
  std::error_code ec;
  std::filesystem::create_directories(folder.parent_path(), ec);
  // The mode is given at creation, so a new folder is at no moment open to others. EEXIST is
  // accepted here because the checks below judge a folder that was already there.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    error = "Cannot create the folder " + folder.string() + ": " + std::strerror(errno);
    return false;
  }
  struct stat info {};
  // lstat looks at the entry itself, so a symbolic link fails the directory test even when it
  // points to a folder of the user. Ownership is settled before chmod is tried.
  if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) {
    error = "The folder " + folder.string() + " is not the user's own";
    return false;
  }
  // The mask 077 picks the group and other bits: 0755 leaves 055 and is tightened to 0700, while
  // 0700 leaves 0 and needs no call.
  if ((info.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0) {
    error = "Cannot close the folder " + folder.string() + " to other users: " + std::strerror(errno);
    return false;
  }
  return true;
}
#endif

// Tests plain ASCII ranges, so the answer does not depend on the locale and bytes from 0x80 up are
// refused. The slash passes because it separates the folders of the path.
bool is_url_safe(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~' || c == '/';
}

}  // namespace

std::optional<std::filesystem::path> launch_page_folder(std::string& error) {
#if defined(_WIN32)
  std::optional<std::filesystem::path> data = platform::user_data_folder();
  if (!data) {
    error = "There is no user data folder for the browser's start page";
    return std::nullopt;
  }
  // Under the user's own profile folder, which only the user (and the system) can read.
  std::filesystem::path folder = *data / "launch";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    error = "Cannot create the folder " + win32::narrow(folder.wstring()) + ": " + ec.message();
    return std::nullopt;
  }
  return folder;
#else
  // The runtime folder is the user's own and lives in memory; the data folder otherwise.
  std::filesystem::path folder;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::optional<std::filesystem::path> data = platform::user_data_folder();
  // A relative or empty value is passed over in favour of the data folder, since the page's path
  // has to be absolute to become a file URL.
  if (runtime && *runtime == '/') folder = std::filesystem::path(runtime) / kAppIdentifier;
  else if (data) folder = *data / "launch";
  else {
    error = "There is no user data folder for the browser's start page";
    return std::nullopt;
  }
  if (!make_private(folder, error)) return std::nullopt;
  return folder;
#endif
}

// The target is pasted unchanged into two quoted attributes, so a double quote in it would end the
// attribute early; that is why the caller must pass an address that needs no escaping.
std::string launch_page_html(const std::string& target) {
  // No script is needed: the refresh sends the browser on at once, the link is there for
  // a browser that refuses refreshes.
  return "<!doctype html>\n<html><head><meta charset=\"utf-8\">\n"
         "<meta name=\"referrer\" content=\"no-referrer\">\n"
         "<meta http-equiv=\"refresh\" content=\"0;url=" +
         target + "\">\n<title>" + kProductName + "</title></head>\n<body><a href=\"" + target + "\">" + kProductName +
         "</a></body></html>\n";
}

std::optional<std::filesystem::path> write_launch_page(const std::filesystem::path& folder, const std::string& target,
                                                       std::string& error) {
  const std::string text = launch_page_html(target);
  const std::filesystem::path file = folder / ("start-" + make_session_token().substr(0, 32) + ".html");
#if defined(_WIN32)
  // CREATE_NEW fails if the name is already taken, and the share mode 0 keeps others from opening
  // the file until the handle is closed.
  HANDLE handle = CreateFileW(file.wstring().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    error = "Cannot write the browser's start page: error " + std::to_string(GetLastError());
    return std::nullopt;
  }
  DWORD written = 0;
  bool whole = WriteFile(handle, text.data(), DWORD(text.size()), &written, nullptr) && written == text.size();
  CloseHandle(handle);
#else
  // O_EXCL makes an existing name an error instead of overwriting it, and the mode 0600 applies
  // from the moment the file exists.
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = std::string("Cannot write the browser's start page: ") + std::strerror(errno);
    return std::nullopt;
  }
  size_t done = 0;
  // write may take fewer bytes than asked, so the loop goes on from done; an interrupted call is
  // repeated, and another failure leaves done short of the full size.
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += size_t(n);
  }
  bool whole = done == text.size();
  // close stands first in the condition so that the descriptor is released even after a short
  // write, and an error it reports counts as a failed write.
  whole = ::close(fd) == 0 && whole;
#endif
  // A partial page is removed, so the browser is not handed a cut-off file.
  if (!whole) {
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    error = "Cannot write the browser's start page";
    return std::nullopt;
  }
  return file;
}

std::string file_url(const std::filesystem::path& path) {
#if defined(_WIN32)
  std::string text = win32::narrow(path.wstring());
  for (char& c : text)
    if (c == '\\') c = '/';
  // C:/folder -> file:///C:/folder; //server/share -> file://server/share
  std::string url = text.starts_with("//") ? "file:" : "file:///";
#else
  std::string text = path.string();
  std::string url = "file://";
#endif
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
#if defined(_WIN32)
    // Only the colon at index 1, the one after a drive letter, stays as it is; a colon elsewhere
    // is encoded.
    if (c == ':' && i == 1) {
      url.push_back(':');
      continue;
    }
#endif
    if (is_url_safe(c)) {
      url.push_back(char(c));
    } else {
      // Each byte becomes two hex digits, high half first: 0xC3 gives 12 and 3, so %C3, and a
      // space gives %20.
      url.push_back('%');
      url.push_back(kHex[c >> 4]);
      url.push_back(kHex[c & 15]);
    }
  }
  return url;
}

}  // namespace orveli
