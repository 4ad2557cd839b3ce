// Win32 files and folders. Every file is opened sharing reading, writing and deletion, so
// the host's own handles never stand in another program's way. An item is a link when it
// is a reparse point whose tag is a name surrogate (a symbolic link or a junction).
#include <windows.h>
#include <winioctl.h>

#include <algorithm>
#include <limits>
#include <climits>
#include <cstring>

#include "platform/platform.h"
#include "platform/win32/handles.h"
#include "platform/win32/wide.h"

namespace orveli::platform {

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr int64_t kUnixEpochIn100ns = 116444736000000000;  // 1601-01-01 to 1970-01-01

SysCode last_error() {
  return SysCode(GetLastError());
}

int64_t to_ns(const FILETIME& time) {
  int64_t ticks = int64_t((uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime);
  return (ticks - kUnixEpochIn100ns) * 100;
}

FILETIME from_ns(int64_t ns) {
  // Floor division keeps times before 1970 right; FILETIME cannot go before 1601.
  int64_t ticks = ns / 100 - (ns % 100 < 0 ? 1 : 0) + kUnixEpochIn100ns;
  if (ticks < 0) ticks = 0;
  FILETIME time;
  time.dwLowDateTime = DWORD(uint64_t(ticks) & 0xFFFFFFFF);
  time.dwHighDateTime = DWORD(uint64_t(ticks) >> 32);
  return time;
}

bool is_name_surrogate(DWORD attributes, DWORD tag) {
  return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) && IsReparseTagNameSurrogate(tag);
}

void fill_info(DWORD attributes, DWORD tag, uint64_t size, const FILETIME& write, const FILETIME& access,
               ItemInfo& info) {
  info.is_link = is_name_surrogate(attributes, tag);
  info.is_dir = (attributes & FILE_ATTRIBUTE_DIRECTORY) && !info.is_link;
  info.hidden = (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0;
  info.read_only = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
  info.size = (attributes & FILE_ATTRIBUTE_DIRECTORY) ? 0 : size;
  info.mtime_ns = to_ns(write);
  info.atime_ns = to_ns(access);
}

// Opens an item (file or folder) only to read or set its information.
win32::UniqueHandle open_item(const std::wstring& path, DWORD access, bool follow_links) {
  DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (follow_links ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
  return win32::UniqueHandle(CreateFileW(path.c_str(), access, kShareAll, nullptr, OPEN_EXISTING, flags, nullptr));
}

SysCode info_of_handle(HANDLE handle, ItemInfo& info) {
  BY_HANDLE_FILE_INFORMATION data{};
  if (!GetFileInformationByHandle(handle, &data)) return last_error();
  DWORD tag = 0;
  if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    FILE_ATTRIBUTE_TAG_INFO tag_info{};
    if (GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag_info, sizeof(tag_info)))
      tag = tag_info.ReparseTag;
  }
  uint64_t size = (uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  fill_info(data.dwFileAttributes, tag, size, data.ftLastWriteTime, data.ftLastAccessTime, info);
  const uint64_t file_index = (uint64_t(data.nFileIndexHigh) << 32) | data.nFileIndexLow;
  info.device = data.dwVolumeSerialNumber;
  info.inode = file_index;
  // The change time, which no program sets, is only in the basic information.
  FILE_BASIC_INFO basic{};
  if (GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof(basic)))
    info.ctime_ns = (int64_t(basic.ChangeTime.QuadPart) - kUnixEpochIn100ns) * 100;
  else
    info.inode = 0;  // no proof of sameness without it
  // Consoles, pipes and other devices are no files to read; they have no file number. Only
  // they are asked for their type: under Wine that question touches a disk file's access time.
  if (file_index == 0) {
    DWORD type = GetFileType(handle);
    info.special = type != FILE_TYPE_DISK && type != FILE_TYPE_UNKNOWN;
  }
  return 0;
}

// Information without opening the item, for items that refuse even an attributes-only
// open (a paging file, a folder the user may not enter).
SysCode info_from_listing(const std::wstring& path, bool follow_links, ItemInfo& info) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return last_error();
  DWORD tag = 0;
  if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    WIN32_FIND_DATAW found{};
    win32::FindHandle find(FindFirstFileW(path.c_str(), &found));
    if (find) tag = found.dwReserved0;
    // A link that cannot be opened cannot be followed either.
    if (follow_links && is_name_surrogate(data.dwFileAttributes, tag)) return ERROR_ACCESS_DENIED;
  }
  uint64_t size = (uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  fill_info(data.dwFileAttributes, tag, size, data.ftLastWriteTime, data.ftLastAccessTime, info);
  return 0;
}

std::wstring join(const std::wstring& folder, const std::wstring& name) {
  if (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/')) return folder + name;
  return folder + L"\\" + name;
}

bool is_dot_name(const wchar_t* name) {
  return std::wcscmp(name, L".") == 0 || std::wcscmp(name, L"..") == 0;
}

// Deletes a file, or a link to a folder (which is itself a folder entry).
SysCode delete_entry(const std::wstring& path, DWORD attributes) {
  BOOL done = (attributes & FILE_ATTRIBUTE_DIRECTORY) ? RemoveDirectoryW(path.c_str()) : DeleteFileW(path.c_str());
  return done ? 0 : last_error();
}

SysCode remove_tree_wide(const std::wstring& path) {
  WIN32_FIND_DATAW found{};
  win32::FindHandle find(FindFirstFileExW(join(path, L"*").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch,
                                          nullptr, FIND_FIRST_EX_LARGE_FETCH));
  if (!find) {
    SysCode code = last_error();
    if (code != ERROR_FILE_NOT_FOUND) return code;
  } else {
    do {
      if (is_dot_name(found.cFileName)) continue;
      std::wstring child = join(path, found.cFileName);
      bool link = is_name_surrogate(found.dwFileAttributes, found.dwReserved0);
      bool folder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !link;
      if (SysCode code = folder ? remove_tree_wide(child) : delete_entry(child, found.dwFileAttributes)) return code;
    } while (FindNextFileW(find.get(), &found));
    SysCode code = last_error();
    if (code != ERROR_NO_MORE_FILES) return code;
  }
  find.reset();  // the folder cannot go while we still list it
  return RemoveDirectoryW(path.c_str()) ? 0 : last_error();
}

SysCode clear_read_only_wide(const std::wstring& path, DWORD attributes) {
  if (!(attributes & FILE_ATTRIBUTE_READONLY)) return 0;
  DWORD wanted = attributes & ~DWORD(FILE_ATTRIBUTE_READONLY);
  if (wanted == 0) wanted = FILE_ATTRIBUTE_NORMAL;
  return SetFileAttributesW(path.c_str(), wanted) ? 0 : last_error();
}

// Clears the read-only mark of everything below `path`, not entering links; goes on past
// failures and reports the first.
SysCode clear_read_only_below(const std::wstring& path) {
  WIN32_FIND_DATAW found{};
  win32::FindHandle find(FindFirstFileExW(join(path, L"*").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch,
                                          nullptr, FIND_FIRST_EX_LARGE_FETCH));
  if (!find) return last_error() == ERROR_FILE_NOT_FOUND ? 0 : last_error();
  SysCode first = 0;
  do {
    if (is_dot_name(found.cFileName)) continue;
    std::wstring child = join(path, found.cFileName);
    SysCode code = clear_read_only_wide(child, found.dwFileAttributes);
    if (code && !first) first = code;
    bool link = is_name_surrogate(found.dwFileAttributes, found.dwReserved0);
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !link) {
      code = clear_read_only_below(child);
      if (code && !first) first = code;
    }
  } while (FindNextFileW(find.get(), &found));
  return first;
}

// The reparse data of a symbolic link, as the system lays it out (the type is only in the
// driver kit's headers).
struct SymbolicLinkData {
  ULONG tag;
  USHORT data_length;
  USHORT reserved;
  USHORT substitute_offset;
  USHORT substitute_length;
  USHORT print_offset;
  USHORT print_length;
  ULONG flags;
  WCHAR buffer[1];
};
constexpr ULONG kSymlinkRelative = 1;

// Where a symbolic link points, as the link stores it; nullopt for anything else.
std::optional<std::wstring> link_target(const std::wstring& path) {
  win32::UniqueHandle item = open_item(path, FILE_READ_ATTRIBUTES, false);
  if (!item) return std::nullopt;
  std::string buffer(MAXIMUM_REPARSE_DATA_BUFFER_SIZE, '\0');
  DWORD got = 0;
  if (!DeviceIoControl(item.get(), FSCTL_GET_REPARSE_POINT, nullptr, 0, buffer.data(), DWORD(buffer.size()), &got,
                       nullptr))
    return std::nullopt;
  if (got < offsetof(SymbolicLinkData, buffer)) return std::nullopt;
  auto* data = reinterpret_cast<const SymbolicLinkData*>(buffer.data());
  if (data->tag != IO_REPARSE_TAG_SYMLINK) return std::nullopt;
  size_t base = offsetof(SymbolicLinkData, buffer);
  // The printable name is the path as the user wrote it; fall back on the substitute one.
  USHORT offset = data->print_length ? data->print_offset : data->substitute_offset;
  USHORT length = data->print_length ? data->print_length : data->substitute_length;
  if (base + offset + length > got) return std::nullopt;
  std::wstring target(reinterpret_cast<const wchar_t*>(buffer.data() + base + offset), length / sizeof(wchar_t));
  if (target.rfind(L"\\??\\", 0) == 0) target.erase(0, 4);
  if (data->flags & kSymlinkRelative) {
    auto cut = path.find_last_of(L"\\/");
    target = (cut == std::wstring::npos ? std::wstring() : path.substr(0, cut + 1)) + target;
  }
  return target;
}

}  // namespace

FileHandle::~FileHandle() {
  if (is_open()) CloseHandle(reinterpret_cast<HANDLE>(native_));
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  if (this != &other) {
    if (is_open()) CloseHandle(reinterpret_cast<HANDLE>(native_));
    native_ = other.release();
  }
  return *this;
}

SysCode FileHandle::close() {
  if (!is_open()) return 0;
  HANDLE handle = reinterpret_cast<HANDLE>(release());
  return CloseHandle(handle) ? 0 : last_error();
}

SysCode open_file(const std::string& path, OpenMode mode, FileHandle& out) {
  std::wstring wide = win32::widen(path);
  DWORD access = mode == OpenMode::Read || mode == OpenMode::ReadListed ? GENERIC_READ : GENERIC_WRITE;
  // Only a new write creates its file: a later chunk must find the one the first made.
  DWORD disposition = mode == OpenMode::WriteNew ? OPEN_ALWAYS : OPEN_EXISTING;
  // No backup semantics: a folder is refused here ("Access denied").
  HANDLE handle = CreateFileW(wide.c_str(), access, kShareAll, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return last_error();
  FileHandle file(reinterpret_cast<intptr_t>(handle));
  // Emptying after opening (rather than CREATE_ALWAYS) keeps the attributes of an
  // existing hidden or system file and does not refuse it.
  if (mode == OpenMode::WriteNew && !SetEndOfFile(handle)) return last_error();
  if (mode == OpenMode::WriteAppend) {
    LARGE_INTEGER zero{};
    if (!SetFilePointerEx(handle, zero, nullptr, FILE_END)) return last_error();
  }
  out = std::move(file);
  return 0;
}

SysCode read_some(FileHandle& file, char* buffer, size_t size, size_t& got) {
  got = 0;
  DWORD read = 0;
  DWORD asked = DWORD(std::min<size_t>(size, 1u << 30));
  if (!ReadFile(reinterpret_cast<HANDLE>(file.native()), buffer, asked, &read, nullptr)) {
    SysCode code = last_error();
    return code == ERROR_HANDLE_EOF || code == ERROR_BROKEN_PIPE ? 0 : code;
  }
  got = read;
  return 0;
}

SysCode seek_to(FileHandle& file, uint64_t offset) {
  LARGE_INTEGER distance;
  distance.QuadPart = LONGLONG(std::min<uint64_t>(offset, uint64_t(std::numeric_limits<LONGLONG>::max())));
  return SetFilePointerEx(reinterpret_cast<HANDLE>(file.native()), distance, nullptr, FILE_BEGIN) ? 0 : last_error();
}

// Windows copies ranges between two open files only on a few file systems (block cloning);
// the caller's own copy does all of it.
SysCode copy_in_system(FileHandle&, uint64_t, uint64_t, FileHandle&, uint64_t& copied) {
  copied = 0;
  return 0;
}

SysCode write_all(FileHandle& file, const char* data, size_t size) {
  while (size > 0) {
    DWORD written = 0;
    DWORD chunk = DWORD(std::min<size_t>(size, 1u << 30));
    if (!WriteFile(reinterpret_cast<HANDLE>(file.native()), data, chunk, &written, nullptr)) return last_error();
    if (written == 0) return ERROR_WRITE_FAULT;
    data += written;
    size -= written;
  }
  return 0;
}

SysCode flush_file(FileHandle& file) {
  return FlushFileBuffers(reinterpret_cast<HANDLE>(file.native())) ? 0 : last_error();
}

SysCode handle_info(FileHandle& file, ItemInfo& info) {
  return info_of_handle(reinterpret_cast<HANDLE>(file.native()), info);
}

SysCode stat_item(const std::string& path, bool follow_links, ItemInfo& info) {
  std::wstring wide = win32::widen(path);
  win32::UniqueHandle item = open_item(wide, FILE_READ_ATTRIBUTES, follow_links);
  if (!item) {
    SysCode code = last_error();
    if (code == ERROR_SHARING_VIOLATION || code == ERROR_ACCESS_DENIED) return info_from_listing(wide, follow_links, info);
    return code;
  }
  return info_of_handle(item.get(), info);
}

bool same_item(const std::string& a, const std::string& b) {
  win32::UniqueHandle first = open_item(win32::widen(a), FILE_READ_ATTRIBUTES, true);
  win32::UniqueHandle second = open_item(win32::widen(b), FILE_READ_ATTRIBUTES, true);
  if (!first || !second) return false;
  BY_HANDLE_FILE_INFORMATION x{}, y{};
  if (!GetFileInformationByHandle(first.get(), &x) || !GetFileInformationByHandle(second.get(), &y)) return false;
  return x.dwVolumeSerialNumber == y.dwVolumeSerialNumber && x.nFileIndexHigh == y.nFileIndexHigh &&
         x.nFileIndexLow == y.nFileIndexLow;
}

bool is_absent(SysCode code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND: case ERROR_PATH_NOT_FOUND: case ERROR_INVALID_DRIVE: case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME: case ERROR_BAD_UNIT:
    case ERROR_DIRECTORY:  // a file used as a folder
      return true;
    default:
      return false;
  }
}

bool is_cross_volume(SysCode code) {
  return code == ERROR_NOT_SAME_DEVICE;
}

bool is_access_denied(SysCode code) {
  return code == ERROR_ACCESS_DENIED;
}

std::string write_target(const std::string& path) {
  std::wstring current = win32::widen(path);
  // The bound the system itself puts on a chain of links.
  for (int hop = 0; hop < 63; ++hop) {
    auto target = link_target(current);
    if (!target) break;
    current = *target;
  }
  return win32::narrow(current);
}

SysCode create_folder(const std::string& path) {
  return CreateDirectoryW(win32::widen(path).c_str(), nullptr) ? 0 : last_error();
}

SysCode rename_replace(const std::string& from, const std::string& to) {
  // No MOVEFILE_COPY_ALLOWED: a move across volumes must fail so the caller can copy.
  return MoveFileExW(win32::widen(from).c_str(), win32::widen(to).c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : last_error();
}

SysCode remove_file(const std::string& path) {
  std::wstring wide = win32::widen(path);
  DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return last_error();
  // A link to a folder is removed as a folder entry; its target is never touched.
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
    return ERROR_ACCESS_DENIED;
  return delete_entry(wide, attributes);
}

SysCode remove_tree(const std::string& path) {
  return remove_tree_wide(win32::widen(path));
}

SysCode clear_read_only(const std::string& path) {
  std::wstring wide = win32::widen(path);
  DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return last_error();
  return clear_read_only_wide(wide, attributes);
}

SysCode clear_read_only_tree(const std::string& path) {
  std::wstring wide = win32::widen(path);
  DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return last_error();
  SysCode first = clear_read_only_wide(wide, attributes);
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    SysCode code = clear_read_only_below(wide);
    if (!first) first = code;
  }
  return first;
}

SysCode flush_folder(const std::string&) {
  // Win32 offers no flush of a folder's entries to an ordinary program; NTFS journals
  // the rename itself.
  return 0;
}

SysCode copy_access(const std::string& model, FileHandle& file, bool keep_writable) {
  // Access rights on Windows come from the folder's inherited ACL; what a copy carries
  // over is the attributes (read-only, hidden, system, archive).
  DWORD attributes = GetFileAttributesW(win32::widen(model).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return last_error();
  constexpr DWORD kCarried = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                             FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  DWORD wanted = attributes & kCarried;
  if (keep_writable) wanted &= ~DWORD(FILE_ATTRIBUTE_READONLY);
  FILE_BASIC_INFO basic{};  // zero times: leave them as they are
  basic.FileAttributes = wanted ? wanted : FILE_ATTRIBUTE_NORMAL;
  HANDLE handle = reinterpret_cast<HANDLE>(file.native());
  return SetFileInformationByHandle(handle, FileBasicInfo, &basic, sizeof(basic)) ? 0 : last_error();
}

SysCode copy_file_whole(const std::string& from, const std::string& to) {
  return CopyFileW(win32::widen(from).c_str(), win32::widen(to).c_str(), FALSE) ? 0 : last_error();
}

SysCode set_times(const std::string& path, const int64_t* atime_ns, int64_t mtime_ns) {
  win32::UniqueHandle item = open_item(win32::widen(path), FILE_WRITE_ATTRIBUTES, true);
  if (!item) return last_error();
  FILETIME write = from_ns(mtime_ns);
  FILETIME access{};
  if (atime_ns) access = from_ns(*atime_ns);
  return SetFileTime(item.get(), nullptr, atime_ns ? &access : nullptr, &write) ? 0 : last_error();
}

SysCode list_folder(const std::string& path, bool follow_links, std::vector<ListedItem>& items) {
  std::wstring folder = win32::widen(path);
  // A file has nothing to list: it reads as a folder that is not there, as a path through
  // a file does everywhere else.
  DWORD attributes = GetFileAttributesW(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return last_error();
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return ERROR_PATH_NOT_FOUND;
  WIN32_FIND_DATAW found{};
  win32::FindHandle find(FindFirstFileW(join(folder, L"*").c_str(), &found));
  if (!find) {
    SysCode code = last_error();
    return code == ERROR_FILE_NOT_FOUND ? 0 : code;  // an empty root has not even "."
  }
  do {
    if (is_dot_name(found.cFileName)) continue;
    ListedItem listed;
    listed.name = win32::narrow_until_nul(found.cFileName, MAX_PATH);
    listed.readable = true;
    uint64_t size = (uint64_t(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
    fill_info(found.dwFileAttributes, found.dwReserved0, size, found.ftLastWriteTime, found.ftLastAccessTime,
              listed.info);
    if (follow_links && listed.info.is_link) {
      std::string child = win32::narrow(join(folder, found.cFileName));
      listed.target_readable = stat_item(child, true, listed.target) == 0;
    }
    items.push_back(std::move(listed));
  } while (FindNextFileW(find.get(), &found));
  // A failure part-way through ends the listing with what was read.
  return 0;
}

SysCode disk_space(const std::string& path, uint64_t& total, uint64_t& free) {
  std::wstring folder = win32::widen(path);
  if (folder.empty() || folder.back() != L'\\') folder += L'\\';
  ULARGE_INTEGER available{}, size{};
  if (!GetDiskFreeSpaceExW(folder.c_str(), &available, &size, nullptr)) return last_error();
  total = size.QuadPart;
  free = available.QuadPart;  // what this user may still use (quotas included)
  return 0;
}

}  // namespace orveli::platform
