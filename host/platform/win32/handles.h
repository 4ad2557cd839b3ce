#pragma once
// Owners of the Win32 handles the platform layer opens. Each closes its handle in the
// destructor, never throws, and cannot be copied.
#include <windows.h>
#include <bcrypt.h>

#include <utility>

namespace orveli::win32 {

template <typename Traits>
class Owned {
 public:
  using Native = typename Traits::Native;
  Owned() = default;
  explicit Owned(Native native) : native_(native) {}
  ~Owned() { reset(); }
  Owned(Owned&& other) noexcept : native_(std::exchange(other.native_, Traits::empty())) {}
  Owned& operator=(Owned&& other) noexcept {
    if (this != &other) {
      reset();
      native_ = std::exchange(other.native_, Traits::empty());
    }
    return *this;
  }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;

  bool valid() const { return Traits::valid(native_); }
  explicit operator bool() const { return valid(); }
  Native get() const { return native_; }
  // For calls that hand a new handle back through a pointer; the old one is closed first.
  Native* out() {
    reset();
    return &native_;
  }
  void reset() {
    if (valid()) Traits::close(native_);
    native_ = Traits::empty();
  }

 private:
  Native native_ = Traits::empty();
};

// Files, folders opened for their information, and processes. CreateFileW reports failure
// as INVALID_HANDLE_VALUE, other calls as NULL; neither is closed.
struct KernelHandleTraits {
  using Native = HANDLE;
  static Native empty() { return nullptr; }
  static bool valid(Native h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
  static void close(Native h) { ::CloseHandle(h); }
};
using UniqueHandle = Owned<KernelHandleTraits>;

struct FindHandleTraits {
  using Native = HANDLE;
  static Native empty() { return INVALID_HANDLE_VALUE; }
  static bool valid(Native h) { return h != INVALID_HANDLE_VALUE && h != nullptr; }
  static void close(Native h) { ::FindClose(h); }
};
using FindHandle = Owned<FindHandleTraits>;

struct RegistryKeyTraits {
  using Native = HKEY;
  static Native empty() { return nullptr; }
  static bool valid(Native h) { return h != nullptr; }
  static void close(Native h) { ::RegCloseKey(h); }
};
using RegistryKey = Owned<RegistryKeyTraits>;

struct AlgorithmTraits {
  using Native = BCRYPT_ALG_HANDLE;
  static Native empty() { return nullptr; }
  static bool valid(Native h) { return h != nullptr; }
  static void close(Native h) { ::BCryptCloseAlgorithmProvider(h, 0); }
};
using AlgorithmHandle = Owned<AlgorithmTraits>;

struct HashTraits {
  using Native = BCRYPT_HASH_HANDLE;
  static Native empty() { return nullptr; }
  static bool valid(Native h) { return h != nullptr; }
  static void close(Native h) { ::BCryptDestroyHash(h); }
};
using HashHandle = Owned<HashTraits>;

}  // namespace orveli::win32
