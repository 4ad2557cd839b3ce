#include "shell/gtk/extension/engine_memory.h"

#include <dlfcn.h>
#include <jsc/jsc.h>
#include <sys/mman.h>
#include <unistd.h>

namespace orveli::gtk {

namespace {

#ifdef MADV_POPULATE_READ
constexpr int kPopulateRead = MADV_POPULATE_READ;
#else
constexpr int kPopulateRead = 22;  // the system's number, for headers older than the system
#endif

// The engine's allocator of whole pages for array buffers, which its own large buffers use.
// It is not in the engine's published interface, so it is looked up by name at run time;
// without it every answer is copied, as before.
using AllocatePages = void* (*)(int kind, size_t size);
using FreePages = void (*)(int kind, void* data, size_t size);
constexpr int kPrimitiveMemory = 0;  // the kind of memory that holds array buffers

struct PageAllocator {
  AllocatePages allocate = nullptr;
  FreePages free = nullptr;
};

// The allocator's kinds (primitive memory first) are those of the engines this was tried with.
// A later engine might keep the names and number its kinds otherwise, and memory of the wrong
// kind ends the web process at the first read; so a newer engine gets the copy until its
// allocator has been looked at again.
constexpr unsigned kNewestEngineTried[] = {2, 50};

bool engine_tried() {
  unsigned major = jsc_get_major_version(), minor = jsc_get_minor_version();
  return major < kNewestEngineTried[0] || (major == kNewestEngineTried[0] && minor <= kNewestEngineTried[1]);
}

const PageAllocator& engine_allocator() {
  static const PageAllocator allocator = [] {
    PageAllocator found;
    if (!engine_tried()) return found;
    found.allocate =
        reinterpret_cast<AllocatePages>(dlsym(RTLD_DEFAULT, "_ZN8Gigacage29tryAllocateZeroedVirtualPagesENS_4KindEm"));
    found.free = reinterpret_cast<FreePages>(dlsym(RTLD_DEFAULT, "_ZN8Gigacage16freeVirtualPagesENS_4KindEPvm"));
    if (!found.allocate || !found.free) found = {};
    return found;
  }();
  return allocator;
}

size_t whole_pages(size_t size) {
  static const size_t page = size_t(sysconf(_SC_PAGESIZE));
  return (size + page - 1) / page * page;
}

// The pages as the allocator handed them out: private, zero, not yet touched.
bool empty_again(void* data, size_t span) {
  return mmap(data, span, PROT_READ | PROT_WRITE, MAP_FIXED | MAP_PRIVATE | MAP_ANONYMOUS, -1, 0) == data;
}

}  // namespace

void* map_into_engine_memory(int fd, size_t size) {
  const PageAllocator& engine = engine_allocator();
  if (!engine.allocate || size == 0) return nullptr;
  size_t span = whole_pages(size);
  void* pages = engine.allocate(kPrimitiveMemory, span);
  if (!pages) return nullptr;
  // The file takes the place of the pages' empty memory; beyond its last page nothing does.
  void* data = mmap(pages, size, PROT_READ | PROT_WRITE, MAP_FIXED | MAP_PRIVATE, fd, 0);
  if (data != pages) {
    // A failed fixed mapping may have taken the pages' old mapping with it.
    if (empty_again(pages, span)) engine.free(kPrimitiveMemory, pages, span);
    return nullptr;
  }
  // The pages are put in place in one pass rather than a fault at a time as the page reads
  // them, without being copied (older systems refuse, and the faults then do it).
  madvise(data, size, kPopulateRead);
  return data;
}

void release_engine_memory(void* data, size_t size) {
  size_t span = whole_pages(size);
  // A page the allocator cannot be given back empty stays out of its hands.
  if (empty_again(data, span)) engine_allocator().free(kPrimitiveMemory, data, span);
}

}  // namespace orveli::gtk
