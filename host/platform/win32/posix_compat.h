#pragma once
// The few C library extensions of glibc that common host code uses and the Windows C
// runtime lacks. The Windows build includes this header ahead of every core source.
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

// The first occurrence of `needle` in `haystack`, or NULL; an empty needle is found at
// the start.
void* memmem(const void* haystack, size_t haystack_size, const void* needle, size_t needle_size);

#ifdef __cplusplus
}
#endif
