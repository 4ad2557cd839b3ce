/*
 * Moves bulk bytes through memfd files, with a filling side and a mapping side. SharedWriter grows
 * a file piece by piece and sealed_copy fills one in a single call; both end by adding kSeals,
 * after which the descriptor belongs to the caller. On the receiving side sealed_size checks seals
 * and length before map_checked maps, and map_sealed joins the two steps and closes the
 * descriptor. Writer failures throw, sealed_copy answers -1, and the mapping side puts its reason
 * in `why`.
 */
#include "platform/posix/shared_memory.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <system_error>
#include <utility>

namespace orveli::platform {

namespace {

// F_SEAL_SEAL also freezes the set of seals itself; sealed_size does not ask for it.
constexpr int kSeals = F_SEAL_SEAL | F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE;

[[noreturn]] void fail(const char* what) { throw std::system_error(errno, std::generic_category(), what); }

}  // namespace

SharedBytes::~SharedBytes() {
  if (data_) munmap(data_, size_);
}

SharedBytes::SharedBytes(SharedBytes&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

// The old mapping is released before the new one is taken over. Without the self check, assigning
// an object to itself would unmap its own bytes.
SharedBytes& SharedBytes::operator=(SharedBytes&& other) noexcept {
  if (this != &other) {
    if (data_) munmap(data_, size_);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

std::optional<size_t> sealed_size(int fd, size_t limit, std::string& why) {
  // Only the seals make the file safe to take: without them the sender could cut it short
  // while it is read, and every read of a mapping past the new end would end this process.
  int seals = fcntl(fd, F_GET_SEALS);
  constexpr int kNeeded = F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE;
  // F_GET_SEALS answers -1 for a descriptor that cannot carry seals, so that case is refused along
  // with a partly sealed file.
  if (seals < 0 || (seals & kNeeded) != kNeeded) {
    why = "The bytes did not come in sealed shared memory";
    return std::nullopt;
  }
  struct stat info{};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) {
    why = "The bytes could not be read";
    return std::nullopt;
  }
  // The negative case is already gone, so the cast cannot wrap. A size equal to `limit` passes.
  if (uint64_t(info.st_size) > limit) {
    why = "The bytes are more than one call may carry";
    return std::nullopt;
  }
  return size_t(info.st_size);
}

std::optional<SharedBytes> SharedBytes::map_checked(int fd, size_t size, std::string& why) {
  SharedBytes bytes;
  // mmap refuses a length of zero, so an empty file becomes an empty view with nothing to unmap.
  if (size == 0) return bytes;
  // Mapped in one pass rather than a fault per page as the bytes are read.
  void* data = mmap(nullptr, size, PROT_READ, MAP_SHARED | MAP_POPULATE, fd, 0);
  if (data == MAP_FAILED) {
    why = "The bytes could not be read";
    return std::nullopt;
  }
  bytes.data_ = data;
  bytes.size_ = size;
  return bytes;
}

std::optional<SharedBytes> SharedBytes::map_sealed(int fd, size_t limit, std::string& why) {
  // Closes on every return path. The mapping outlives the descriptor it was made from.
  struct Closer {
    int fd;
    ~Closer() {
      if (fd >= 0) close(fd);
    }
  } closer{fd};
  std::optional<size_t> size = sealed_size(fd, limit, why);
  if (!size) return std::nullopt;
  return map_checked(fd, *size, why);
}

SharedWriter::SharedWriter() {
  fd_ = memfd_create("orveli-answer", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (fd_ < 0) fail("memfd_create");
}

SharedWriter::~SharedWriter() {
  if (fd_ >= 0) close(fd_);
}

// pwrite may take only part: with size_ 100 and 50 bytes to add, 30 go to offset 100 and the other
// 20 to offset 130. size_ moves only once all are written.
void SharedWriter::append(const char* data, size_t size) {
  for (size_t done = 0; done < size;) {
    ssize_t wrote = pwrite(fd_, data + done, size - done, off_t(size_ + done));
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) fail("pwrite");
    done += size_t(wrote);
  }
  size_ += size;
}

// append's pwrite leaves the file offset alone, hence the seek. Bytes the system adds must be
// reported through `added`, or the next append writes over them.
int SharedWriter::end_descriptor() {
  if (lseek(fd_, off_t(size_), SEEK_SET) < 0) fail("lseek");
  return fd_;
}

int SharedWriter::seal() {
  if (fcntl(fd_, F_ADD_SEALS, kSeals) != 0) fail("F_ADD_SEALS");
  // Giving up fd_ keeps the destructor from closing the caller's descriptor; if sealing throws,
  // fd_ is still held and gets closed there.
  return std::exchange(fd_, -1);
}

int sealed_copy(const void* data, size_t size) {
  int fd = memfd_create("orveli-body", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (fd < 0) return -1;
  const char* from = static_cast<const char*>(data);
  for (size_t done = 0; done < size;) {
    ssize_t wrote = write(fd, from + done, size - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      // close may overwrite errno, which the caller reads for the reason.
      int saved = errno;
      close(fd);
      errno = saved;
      return -1;
    }
    done += size_t(wrote);
  }
  if (fcntl(fd, F_ADD_SEALS, kSeals) != 0) {
    int saved = errno;
    close(fd);
    errno = saved;
    return -1;
  }
  return fd;
}

}  // namespace orveli::platform
