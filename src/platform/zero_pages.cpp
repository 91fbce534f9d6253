#include "platform/zero_pages.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <new>

namespace plat {

namespace {
#if defined(__has_feature)
#if __has_feature(address_sanitizer) && !defined(__SANITIZE_ADDRESS__)
#define __SANITIZE_ADDRESS__ 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
// The checked build keeps every block in its allocator, so overruns of pixel
// rows are still caught.
constexpr size_t kMapFrom = SIZE_MAX;
#else
// Below this the heap serves; mapping costs a system call and a whole page.
constexpr size_t kMapFrom = 64 * 1024;
#endif
}  // namespace

void* AllocZeroed(size_t bytes)
{
    if (bytes == 0) return nullptr;
    if (bytes < kMapFrom) {
        void* p = std::calloc(bytes, 1);
        if (!p) throw std::bad_alloc();
        return p;
    }
    // Not through malloc: its mapping threshold grows after the first large
    // free, and the blocks would then stay in the heap, touched and kept.
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    return p;
}

void FreeZeroed(void* p, size_t bytes)
{
    if (!p) return;
    if (bytes < kMapFrom) std::free(p);
    else munmap(p, bytes);
}

}  // namespace plat
