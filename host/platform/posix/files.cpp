// POSIX files and folders. The Windows notions map here once:
//   hidden     = a name starting with "."
//   link       = a symbolic link
//   read-only  = the owner's write bit is clear
//   attributes = the permission bits (and, where allowed, the owner)
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#if defined(__linux__)
#include <sys/sendfile.h>
#endif

#include <cerrno>
#include <climits>
#include <cstring>
#include <limits>

#include "platform/platform.h"

namespace orveli::platform {

namespace {

// A folder stream; the destructor closes it.
class FolderStream {
 public:
  explicit FolderStream(DIR* dir) : dir_(dir) {}
  ~FolderStream() {
    if (dir_) ::closedir(dir_);
  }
  FolderStream(const FolderStream&) = delete;
  FolderStream& operator=(const FolderStream&) = delete;
  DIR* get() const { return dir_; }

 private:
  DIR* dir_;
};

int64_t to_ns(const timespec& time) {
  return int64_t(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

timespec from_ns(int64_t ns) {
  timespec time{};
  time.tv_sec = time_t(ns / 1'000'000'000);
  time.tv_nsec = long(ns % 1'000'000'000);
  if (time.tv_nsec < 0) {  // floor division for times before 1970
    time.tv_nsec += 1'000'000'000;
    time.tv_sec -= 1;
  }
  return time;
}

std::string last_name(const std::string& path) {
  auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void fill_info(const struct stat& st, const std::string& name, ItemInfo& info) {
  info.is_link = S_ISLNK(st.st_mode);
  info.is_dir = S_ISDIR(st.st_mode);
  info.hidden = !name.empty() && name[0] == '.';
  info.read_only = (st.st_mode & S_IWUSR) == 0;
  info.special = S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode) || S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode);
  info.size = info.is_dir ? 0 : uint64_t(st.st_size);
  info.mtime_ns = to_ns(st.st_mtim);
  info.atime_ns = to_ns(st.st_atim);
  info.device = uint64_t(st.st_dev);
  info.inode = uint64_t(st.st_ino);
  info.ctime_ns = to_ns(st.st_ctim);
}

std::string parent_of(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Deletes everything below the open folder `dir`, then nothing else.
SysCode remove_contents(int dir) {
  int listing = ::dup(dir);
  if (listing < 0) return errno;
  DIR* stream = ::fdopendir(listing);
  if (!stream) {
    int code = errno;
    ::close(listing);
    return code;
  }
  FolderStream owner(stream);
  while (true) {
    errno = 0;
    dirent* item = ::readdir(stream);
    if (!item) return errno;
    std::string_view name = item->d_name;
    if (name == "." || name == "..") continue;
    struct stat st {};
    if (::fstatat(dir, item->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) return errno;
    if (S_ISDIR(st.st_mode)) {
      int child = ::openat(dir, item->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (child < 0) return errno;
      SysCode code = remove_contents(child);
      ::close(child);
      if (code) return code;
      if (::unlinkat(dir, item->d_name, AT_REMOVEDIR) != 0) return errno;
    } else if (::unlinkat(dir, item->d_name, 0) != 0) {
      return errno;
    }
  }
}

// Gives the owner write (and, for folders, search) rights on everything below `dir`.
SysCode open_up_contents(int dir) {
  int listing = ::dup(dir);
  if (listing < 0) return errno;
  DIR* stream = ::fdopendir(listing);
  if (!stream) {
    int code = errno;
    ::close(listing);
    return code;
  }
  FolderStream owner(stream);
  SysCode first = 0;
  while (dirent* item = ::readdir(stream)) {
    std::string_view name = item->d_name;
    if (name == "." || name == "..") continue;
    struct stat st {};
    if (::fstatat(dir, item->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISLNK(st.st_mode)) continue;
    mode_t wanted = st.st_mode | S_IWUSR | (S_ISDIR(st.st_mode) ? S_IRUSR | S_IXUSR : 0);
    if (wanted != st.st_mode && ::fchmodat(dir, item->d_name, wanted & 07777, 0) != 0 && !first) first = errno;
    if (S_ISDIR(st.st_mode)) {
      int child = ::openat(dir, item->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (child < 0) continue;
      SysCode code = open_up_contents(child);
      ::close(child);
      if (code && !first) first = code;
    }
  }
  return first;
}

}  // namespace

FileHandle::~FileHandle() {
  if (is_open()) ::close(int(native_));
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  if (this != &other) {
    if (is_open()) ::close(int(native_));
    native_ = other.release();
  }
  return *this;
}

SysCode FileHandle::close() {
  if (!is_open()) return 0;
  int fd = int(release());
  return ::close(fd) == 0 ? 0 : errno;
}

SysCode open_file(const std::string& path, OpenMode mode, FileHandle& out) {
  int flags = O_CLOEXEC;
  switch (mode) {
    // Without waiting: opening a named pipe would wait for a writer, a device for its line.
    case OpenMode::Read:
    case OpenMode::ReadListed: flags |= O_RDONLY | O_NONBLOCK | O_NOCTTY; break;
    case OpenMode::WriteNew: flags |= O_WRONLY | O_CREAT | O_TRUNC; break;
    // Not O_APPEND: the system's in-kernel copy refuses such a destination.
    case OpenMode::WriteAppend: flags |= O_WRONLY; break;
  }
  int fd;
  do {
    fd = ::open(path.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno;
  out = FileHandle(fd);
  if (mode == OpenMode::Read) {
    // A file reads as usual; anything else stays unable to block (its readers refuse it).
    struct stat st {};
    if (::fstat(fd, &st) == 0 && (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)))
      (void)::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  }
  if (mode == OpenMode::WriteAppend && ::lseek(fd, 0, SEEK_END) < 0) return errno;
  return 0;
}

SysCode read_some(FileHandle& file, char* buffer, size_t size, size_t& got) {
  got = 0;
  while (true) {
    ssize_t n = ::read(int(file.native()), buffer, size);
    if (n >= 0) {
      got = size_t(n);
      return 0;
    }
    if (errno != EINTR) return errno;
  }
}

SysCode seek_to(FileHandle& file, uint64_t offset) {
  if (offset > uint64_t(std::numeric_limits<off_t>::max())) return EINVAL;
  return ::lseek(int(file.native()), off_t(offset), SEEK_SET) < 0 ? errno : 0;
}

#if defined(__linux__)
namespace {

// The rest of copy_in_system by sendfile, which copies between any two kinds of files.
SysCode send_in_system(FileHandle& from, off_t at, uint64_t length, FileHandle& into, uint64_t& copied) {
  while (copied < length) {
    ssize_t n = ::sendfile(int(into.native()), int(from.native()), &at, size_t(std::min<uint64_t>(length - copied, 1u << 30)));
    if (n > 0) {
      copied += uint64_t(n);
      continue;
    }
    if (n == 0) return 0;
    if (errno == EINTR) continue;
    if (errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL || errno == EBADF) return 0;
    return errno;
  }
  return 0;
}

}  // namespace
#endif

SysCode copy_in_system(FileHandle& from, uint64_t offset, uint64_t length, FileHandle& into, uint64_t& copied) {
  copied = 0;
#if defined(__linux__)
  if (offset > uint64_t(std::numeric_limits<off_t>::max())) return EINVAL;
  off_t at = off_t(offset);
  while (copied < length) {
    ssize_t n = ::copy_file_range(int(from.native()), &at, int(into.native()), nullptr,
                                  size_t(std::min<uint64_t>(length - copied, 1u << 30)), 0);
    if (n > 0) {
      copied += uint64_t(n);
      continue;
    }
    // 0 is the source's end, or a file system that only pretends to copy: the caller's own
    // copy tells the two apart.
    if (n == 0) return 0;
    if (errno == EINTR) continue;
    // The system cannot copy between these two files (another kind of file system); it may
    // still move the bytes through a pipe of its own. Otherwise the caller copies the rest.
    if (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL || errno == EBADF || errno == ETXTBSY)
      return send_in_system(from, at, length, into, copied);
    return errno;
  }
#else
  (void)from, (void)offset, (void)length, (void)into;
#endif
  return 0;
}

SysCode write_all(FileHandle& file, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(int(file.native()), data, std::min<size_t>(size, 1u << 30));
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data += n;
    size -= size_t(n);
  }
  return 0;
}

SysCode flush_file(FileHandle& file) {
  if (::fsync(int(file.native())) == 0) return 0;
  // Some file systems (pipes, a few virtual ones) cannot flush; nothing is lost there.
  return errno == EINVAL || errno == EROFS ? 0 : errno;
}

SysCode handle_info(FileHandle& file, ItemInfo& info) {
  struct stat st {};
  if (::fstat(int(file.native()), &st) != 0) return errno;
  fill_info(st, "", info);
  return 0;
}

SysCode stat_item(const std::string& path, bool follow_links, ItemInfo& info) {
  struct stat st {};
  int result = follow_links ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st);
  if (result != 0) return errno;
  fill_info(st, last_name(path), info);
  return 0;
}

bool same_item(const std::string& a, const std::string& b) {
  struct stat first {}, second {};
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

bool is_absent(SysCode code) {
  return code == ENOENT || code == ENOTDIR;
}

bool is_cross_volume(SysCode code) {
  return code == EXDEV;
}

bool is_access_denied(SysCode code) {
  return code == EACCES || code == EPERM;
}

std::string write_target(const std::string& path) {
  std::string current = path;
  // The same bound the kernel puts on a chain of links; a loop stops here and the write
  // then fails on the last name with the system's own error.
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st {};
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    std::string target(size_t(PATH_MAX), '\0');
    ssize_t length = ::readlink(current.c_str(), target.data(), target.size());
    if (length <= 0) return current;
    target.resize(size_t(length));
    current = target.front() == '/' ? target : parent_of(current) + "/" + target;
  }
  return current;
}

SysCode create_folder(const std::string& path) {
  if (::mkdir(path.c_str(), 0777) == 0) return 0;
  return errno;
}

SysCode rename_replace(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

SysCode remove_file(const std::string& path) {
  return ::unlink(path.c_str()) == 0 ? 0 : errno;
}

SysCode remove_tree(const std::string& path) {
  int dir = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir < 0) return errno;
  SysCode code = remove_contents(dir);
  ::close(dir);
  if (code) return code;
  return ::rmdir(path.c_str()) == 0 ? 0 : errno;
}

SysCode clear_read_only(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return errno;
  if (S_ISLNK(st.st_mode) || (st.st_mode & S_IWUSR)) return 0;
  return ::chmod(path.c_str(), (st.st_mode | S_IWUSR) & 07777) == 0 ? 0 : errno;
}

SysCode clear_read_only_tree(const std::string& path) {
  SysCode first = 0;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return errno;
  mode_t wanted = st.st_mode | S_IRWXU;
  if (wanted != st.st_mode && ::chmod(path.c_str(), wanted & 07777) != 0) first = errno;
  int dir = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir < 0) return first ? first : errno;
  SysCode code = open_up_contents(dir);
  ::close(dir);
  return first ? first : code;
}

SysCode flush_folder(const std::string& path) {
  int dir = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return errno;
  SysCode code = ::fsync(dir) == 0 ? 0 : errno;
  ::close(dir);
  return code == EINVAL ? 0 : code;
}

SysCode copy_access(const std::string& model, FileHandle& file, bool keep_writable) {
  struct stat st {};
  if (::stat(model.c_str(), &st) != 0) return errno;
  int fd = int(file.native());
  // The owner first: changing it may clear the set-id bits, which the mode then restores.
  // Only a privileged process may give a file away; anyone else keeps its own.
  if (::fchown(fd, st.st_uid, st.st_gid) != 0) (void)::fchown(fd, uid_t(-1), st.st_gid);
  mode_t mode = st.st_mode & 07777;
  if (keep_writable) mode |= S_IWUSR;
  return ::fchmod(fd, mode) == 0 ? 0 : errno;
}

SysCode copy_file_whole(const std::string& from, const std::string& to) {
  FileHandle source;
  if (SysCode code = open_file(from, OpenMode::Read, source)) return code;
  struct stat st {};
  if (::fstat(int(source.native()), &st) != 0) return errno;
  FileHandle target;
  if (SysCode code = open_file(to, OpenMode::WriteNew, target)) return code;
  int in = int(source.native());
  int out = int(target.native());
  // A private source stays private while its copy is made.
  (void)::fchmod(out, (st.st_mode & 07777) | S_IWUSR);
  off_t remaining = st.st_size;
  bool kernel_copy = true;
  while (remaining > 0 && kernel_copy) {
#if defined(__linux__)
    ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, size_t(remaining), 0);
    if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL))
      n = ::sendfile(out, in, nullptr, size_t(remaining));
#else
    ssize_t n = -1;
    errno = ENOSYS;
#endif
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == ENOSYS || errno == EINVAL) {
        kernel_copy = false;
        break;
      }
      return errno;
    }
    if (n == 0) break;  // the source shrank meanwhile
    remaining -= n;
  }
  if (!kernel_copy) {
    std::string buffer(1 << 20, '\0');
    while (true) {
      size_t got = 0;
      if (SysCode code = read_some(source, buffer.data(), buffer.size(), got)) return code;
      if (got == 0) break;
      if (SysCode code = write_all(target, buffer.data(), got)) return code;
    }
  }
  (void)::fchmod(out, st.st_mode & 07777);
  return target.close();
}

SysCode set_times(const std::string& path, const int64_t* atime_ns, int64_t mtime_ns) {
  timespec times[2];
  if (atime_ns) {
    times[0] = from_ns(*atime_ns);
  } else {
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
  }
  times[1] = from_ns(mtime_ns);
  return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0 ? 0 : errno;
}

SysCode list_folder(const std::string& path, bool follow_links, std::vector<ListedItem>& items) {
  int dir = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return errno;
  DIR* stream = ::fdopendir(dir);
  if (!stream) {
    int code = errno;
    ::close(dir);
    return code;
  }
  FolderStream owner(stream);
  while (true) {
    errno = 0;
    dirent* item = ::readdir(stream);
    if (!item) {
      // A failure part-way through ends the listing with what was read.
      return 0;
    }
    std::string_view name = item->d_name;
    if (name == "." || name == "..") continue;
    ListedItem listed;
    listed.name.assign(name);
    struct stat st {};
    if (::fstatat(dir, item->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
      listed.readable = true;
      fill_info(st, listed.name, listed.info);
      if (follow_links && listed.info.is_link && ::fstatat(dir, item->d_name, &st, 0) == 0) {
        listed.target_readable = true;
        fill_info(st, listed.name, listed.target);
      }
    }
    items.push_back(std::move(listed));
  }
}

SysCode disk_space(const std::string& path, uint64_t& total, uint64_t& free) {
  struct statvfs vfs {};
  if (::statvfs(path.c_str(), &vfs) != 0) return errno;
  total = uint64_t(vfs.f_blocks) * vfs.f_frsize;
  free = uint64_t(vfs.f_bavail) * vfs.f_frsize;  // what an unprivileged user may still use
  return 0;
}

unsigned long process_id() {
  return static_cast<unsigned long>(::getpid());
}

bool process_alive(unsigned long id) {
  if (id == 0 || id > static_cast<unsigned long>(std::numeric_limits<pid_t>::max())) return false;
  // A process of another user answers "not permitted": it runs all the same.
  return ::kill(pid_t(id), 0) == 0 || errno == EPERM;
}

}  // namespace orveli::platform
