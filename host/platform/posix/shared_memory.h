#pragma once
// Sealed memory files (memfd) that carry bulk bytes between the desktop window's two
// processes: one side fills a file and seals it against writing, growing and shrinking,
// the other maps it. A sealed file cannot change under its reader, nor be cut short to
// make the reader's mapping fault.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace orveli::platform {

// A read-only mapping of a sealed memory file; unmapped when destroyed.
class SharedBytes {
 public:
  SharedBytes() = default;
  ~SharedBytes();
  SharedBytes(SharedBytes&& other) noexcept;
  SharedBytes& operator=(SharedBytes&& other) noexcept;
  SharedBytes(const SharedBytes&) = delete;
  SharedBytes& operator=(const SharedBytes&) = delete;

  std::string_view view() const { return {static_cast<const char*>(data_), size_}; }

  // Maps `fd`, which it takes (closed in every case), when it is a memory file sealed
  // against writing, growing and shrinking and holds at most `limit` bytes; otherwise
  // nullopt, with the reason in `why`.
  static std::optional<SharedBytes> map_sealed(int fd, size_t limit, std::string& why);
  // Maps the first `size` bytes of `fd`, which sealed_size has checked (the descriptor stays
  // the caller's); nullopt, with the reason in `why`, when the system cannot.
  static std::optional<SharedBytes> map_checked(int fd, size_t size, std::string& why);

 private:
  void* data_ = nullptr;
  size_t size_ = 0;
};

// The size of `fd` when it is a memory file sealed against writing, growing and shrinking
// that holds at most `limit` bytes; otherwise nullopt, with the reason in `why`. The
// descriptor stays the caller's.
std::optional<size_t> sealed_size(int fd, size_t limit, std::string& why);

// A memory file filled from the front through its descriptor (never mapped here: on some
// machines every page first touched through a mapping costs far more than the system's
// own copy); `seal` hands it out.
class SharedWriter {
 public:
  // Throws std::system_error when the system has no memory file to give.
  SharedWriter();
  ~SharedWriter();
  SharedWriter(const SharedWriter&) = delete;
  SharedWriter& operator=(const SharedWriter&) = delete;

  // Adds bytes at the end; throws std::system_error when the system has no room for them.
  void append(const char* data, size_t size);
  // The descriptor, positioned at the end, for the system to add bytes to; `added` counts them.
  int end_descriptor();
  void added(size_t count) { size_ += count; }
  size_t size() const { return size_; }
  // Ends the filling: the file is sealed against writing, growing and shrinking. Answers
  // its descriptor, which the caller then owns.
  int seal();

 private:
  int fd_ = -1;
  size_t size_ = 0;
};

// `size` bytes at `data` copied into a new sealed memory file; its descriptor, or -1 with
// errno set.
int sealed_copy(const void* data, size_t size);

}  // namespace orveli::platform
