/*
 * Finds a byte string inside another: memchr jumps to the next byte equal to the needle's first,
 * and memcmp then compares the whole needle there.
 */
#include "platform/win32/posix_compat.h"

#include <cstring>

extern "C" void* memmem(const void* haystack, size_t haystack_size, const void* needle, size_t needle_size) {
  if (needle_size == 0) return const_cast<void*>(haystack);
  if (needle_size > haystack_size) return nullptr;
  auto* text = static_cast<const unsigned char*>(haystack);
  auto* wanted = static_cast<const unsigned char*>(needle);
  // The last start where the needle still fits: sizes 5 and 2 give text + 3.
  const unsigned char* last = text + (haystack_size - needle_size);
  for (const unsigned char* at = text; at <= last;) {
    at = static_cast<const unsigned char*>(std::memchr(at, wanted[0], size_t(last - at) + 1));
    if (!at) return nullptr;
    if (std::memcmp(at, wanted, needle_size) == 0) return const_cast<unsigned char*>(at);
    ++at;
  }
  return nullptr;
}
