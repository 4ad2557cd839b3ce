#pragma once
// A small owner for one GObject reference (or any ref-counted GLib value with an unref
// function), so that no handle of the window shell is released by hand.
#include <glib-object.h>

#include <utility>

namespace orveli::gtk {

template <typename T, void (*Unref)(gpointer) = g_object_unref, gpointer (*Ref)(gpointer) = g_object_ref>
class Owned {
 public:
  Owned() = default;
  // Takes over a reference the caller already holds (a "transfer full" return value).
  explicit Owned(T* pointer) : pointer_(pointer) {}
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  Owned(Owned&& other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}
  Owned& operator=(Owned&& other) noexcept {
    if (this != &other) reset(std::exchange(other.pointer_, nullptr));
    return *this;
  }
  ~Owned() { reset(); }

  // Adds a reference to a borrowed ("transfer none") pointer and owns that one.
  static Owned add_ref(T* pointer) {
    if (pointer) Ref(pointer);
    return Owned(pointer);
  }

  T* get() const { return pointer_; }
  T* operator->() const { return pointer_; }
  explicit operator bool() const { return pointer_ != nullptr; }
  // Hands the reference to a "transfer full" parameter.
  T* release() { return std::exchange(pointer_, nullptr); }
  void reset(T* pointer = nullptr) {
    if (T* old = std::exchange(pointer_, pointer)) Unref(old);
  }

 private:
  T* pointer_ = nullptr;
};

inline void unref_bytes(gpointer bytes) { g_bytes_unref(static_cast<GBytes*>(bytes)); }
inline gpointer ref_bytes(gpointer bytes) { return g_bytes_ref(static_cast<GBytes*>(bytes)); }
using OwnedBytes = Owned<GBytes, unref_bytes, ref_bytes>;

}  // namespace orveli::gtk
