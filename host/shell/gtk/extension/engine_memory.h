#pragma once
// Array-buffer memory of the page's script engine, holding a memory file's bytes without a
// copy. The engine keeps every array buffer in a reserved range of addresses of its own, and
// in the web process it ends the process when asked to wrap memory outside that range; so
// the file is mapped over pages the engine's own allocator hands out, and those pages go
// back to it, empty again, when the buffer is freed.
#include <cstddef>

namespace orveli::gtk {

// `size` bytes of the file `fd` (which stays the caller's) mapped privately (copy-on-write:
// a write into the buffer changes this process's copy alone) into engine memory, in place
// at once; null when the engine has no such allocator or memory to give (the caller then
// copies the bytes instead).
void* map_into_engine_memory(int fd, size_t size);

// Gives the pages of map_into_engine_memory back to the engine.
void release_engine_memory(void* data, size_t size);

}  // namespace orveli::gtk
