#pragma once
// What the host asks of the operating system. Common code (argument checks, wording,
// path addressing, long-operation loops) lives above this layer; exactly one
// implementation (posix/ or win32/) is compiled.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "path/path_rules.h"

namespace orveli {

struct Drive {
  std::string id;     // the letter, upper case
  std::string root;   // "C:\" on Windows, a folder such as "/" on Linux
  std::string label;  // volume label, "" when none was read
  std::string kind;   // "removable", "fixed", "network", "cdrom" or "ram"
};

namespace platform {

// How this system spells paths: separators, case, characters a name may not hold.
const PathRules& path_rules();

// The drives the system knows now, in letter order.
std::vector<Drive> list_drives();

// The root of a drive that is not in the table but may exist (mounted since the last
// enumeration), or nullopt.
std::optional<std::string> probe_drive_root(const std::string& letter);

// The user's profile (home) folder as an absolute path.
std::optional<std::string> home_folder();

// This program's folder among the user's own application data: under %LOCALAPPDATA% on
// Windows, $XDG_DATA_HOME (or ~/.local/share) elsewhere. nullopt when the system names
// none; the folder itself may not exist yet.
std::optional<std::filesystem::path> user_data_folder();

// The user's name: USERNAME, else USER, else "".
std::string user_name();

// The running executable's full path, or the reason it cannot be had.
struct ExecutablePath {
  std::optional<std::string> path;
  std::string error;
};
ExecutablePath executable_path();

// The system's own message for an error number of this platform (errno or a Win32 code),
// trailing white space removed.
std::string system_message(int code);

}  // namespace platform
}  // namespace orveli

// ---- Files and folders ----------------------------------------------------------------
// Every call answers a system error number of this platform (errno here, GetLastError on
// Windows), 0 for success; common code turns it into the user's sentence.

namespace orveli::platform {

using SysCode = int;

// What the host needs to know of one item.
struct ItemInfo {
  bool is_dir = false;     // a real folder; never true for a link itself
  bool is_link = false;    // a symbolic link (or junction)
  bool hidden = false;     // hidden by the system's convention
  bool read_only = false;  // the item refuses writing by its owner
  bool special = false;    // a named pipe, socket or device: nothing to read as a file
  uint64_t size = 0;       // bytes; 0 for a folder
  int64_t mtime_ns = 0;    // last write, nanoseconds since 1970 (negative before)
  int64_t atime_ns = 0;    // last access
  // Which file this is (volume and file number, 0 when the system did not tell) and when its
  // content or record last changed: a time no program can set, unlike the last write's.
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t ctime_ns = 0;
};

// An open file; the destructor closes it and never throws.
class FileHandle {
 public:
  FileHandle() = default;
  explicit FileHandle(intptr_t native) : native_(native) {}
  ~FileHandle();
  FileHandle(FileHandle&& other) noexcept : native_(other.release()) {}
  FileHandle& operator=(FileHandle&& other) noexcept;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;

  bool is_open() const { return native_ != kClosed; }
  intptr_t native() const { return native_; }
  intptr_t release() {
    intptr_t native = native_;
    native_ = kClosed;
    return native;
  }
  // Closes now and reports the failure (a write may only show its error at close).
  SysCode close();

 private:
  static constexpr intptr_t kClosed = -1;
  intptr_t native_ = kClosed;
};

// Files are opened sharing reading, writing and deletion with other programs.
enum class OpenMode {
  Read,         // existing file, reading; opening a pipe or device never waits
  ReadListed,   // as Read, for a file just listed as a plain one: what it is goes unchecked,
                // so a pipe or device put in its place since fails to read instead of waiting
  WriteNew,     // created if missing, emptied
  WriteAppend,  // existing file only, writing from its end on
};

SysCode open_file(const std::string& path, OpenMode mode, FileHandle& out);
// Reads up to `size` bytes; `got` 0 at the end. An interrupted read is repeated.
SysCode read_some(FileHandle& file, char* buffer, size_t size, size_t& got);
// Moves the file's position to `offset` bytes from its start.
SysCode seek_to(FileHandle& file, uint64_t offset);
// Copies up to `length` bytes of `from` from `offset` on to `into` at its position (which
// moves past them) inside the system, the bytes never passing through the program.
// `copied` counts what went: fewer than `length` where the source ended or the system
// cannot copy between these two files (none at all on Windows); the caller copies the rest.
SysCode copy_in_system(FileHandle& from, uint64_t offset, uint64_t length, FileHandle& into, uint64_t& copied);
// Writes every byte or fails.
SysCode write_all(FileHandle& file, const char* data, size_t size);
// Flushes the file's data and metadata to the disk.
SysCode flush_file(FileHandle& file);
SysCode handle_info(FileHandle& file, ItemInfo& info);

// Information of an item, following links or of the item itself.
SysCode stat_item(const std::string& path, bool follow_links, ItemInfo& info);
// Whether two paths name the same existing item (following links).
bool same_item(const std::string& a, const std::string& b);
// Whether a failure means "nothing there" (a missing item, or a file used as a folder).
bool is_absent(SysCode code);
// Whether a rename failed only because the two paths are on different volumes.
bool is_cross_volume(SysCode code);
// Whether a failure was a refusal of access.
bool is_access_denied(SysCode code);

// The path a file write should replace: a link is followed (also to a target that does
// not exist yet) so the link itself stays; anything else is the path itself.
std::string write_target(const std::string& path);

// Creates one folder; an existing item of that name fails with the "already exists" code.
SysCode create_folder(const std::string& path);
// Renames, replacing an existing destination in one step.
SysCode rename_replace(const std::string& from, const std::string& to);
// Deletes a file or a link (never the link's target).
SysCode remove_file(const std::string& path);
// Deletes a folder with everything in it, not entering links; stops at the first failure.
SysCode remove_tree(const std::string& path);
// Clears the read-only mark of one item, or of a whole tree (not entering links).
SysCode clear_read_only(const std::string& path);
SysCode clear_read_only_tree(const std::string& path);
// Makes a rename inside the folder durable.
SysCode flush_folder(const std::string& path);
// Gives a freshly created file the access rights (and owner, when allowed) of `model`;
// with `keep_writable` the owner may still write it. Failures are the caller's to ignore
// or report.
SysCode copy_access(const std::string& model, FileHandle& file, bool keep_writable);
// Copies a whole file with its attributes, replacing the destination, in one system copy.
SysCode copy_file_whole(const std::string& from, const std::string& to);
// Sets an item's last-write (and, when given, last-access) time.
SysCode set_times(const std::string& path, const int64_t* atime_ns, int64_t mtime_ns);

// One item of a folder listing.
struct ListedItem {
  std::string name;
  bool readable = false;  // false: its information could not be read
  ItemInfo info;          // of the item itself
  bool target_readable = false;  // links only, when listing with follow_links
  ItemInfo target;
};
// Lists a folder without "." and "..", in the system's order.
SysCode list_folder(const std::string& path, bool follow_links, std::vector<ListedItem>& items);

// Size of the volume holding `path` and the bytes free for the calling user.
SysCode disk_space(const std::string& path, uint64_t& total, uint64_t& free);

// Hands an item to the system's recycle bin; nullopt on success, else the service's text.
std::optional<std::string> move_to_trash(const std::string& path);

unsigned long process_id();
// Whether a process of that id runs now (one that cannot be asked counts as running).
bool process_alive(unsigned long id);

// ---- Digests ----------------------------------------------------------------------------
enum class DigestKind { Sha256, Sha1 };

class Digest {
 public:
  explicit Digest(DigestKind kind);
  ~Digest();
  Digest(const Digest&) = delete;
  Digest& operator=(const Digest&) = delete;
  void update(const char* data, size_t size);
  // Lower-case hexadecimal text of the digest.
  std::string finish_hex();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// ---- Launching --------------------------------------------------------------------------
// Each answers nullopt once the program has started, or the system's failure text; the
// host never waits for what it starts (only for an opener's word on whether it found a
// program, a few seconds at most).

// Opens a file, folder or web address with its default program.
std::optional<std::string> open_with_default(const std::string& target);
// Runs a command line through the system's interpreter in `folder`, in a terminal window
// when one can be shown.
std::optional<std::string> run_command_line(const std::string& folder, const std::string& line);
// Opens the user's terminal in `folder`.
std::optional<std::string> open_terminal(const std::string& folder);

}  // namespace orveli::platform
