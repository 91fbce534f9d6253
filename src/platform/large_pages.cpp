#include "platform/large_pages.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace plat {

void* AllocLargeBlock()
{
    // Twice the size, then the unaligned ends cut off: the system aligns a
    // mapping only to its small pages.
    const size_t span = 2 * kLargeBlockBytes;
    void* raw = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t aligned = (start + kLargeBlockBytes - 1) & ~(uintptr_t{kLargeBlockBytes} - 1);
    if (aligned > start) munmap(raw, aligned - start);
    const uintptr_t end = aligned + kLargeBlockBytes;
    if (start + span > end) munmap(reinterpret_cast<void*>(end), start + span - end);
    void* block = reinterpret_cast<void*>(aligned);
    // Only advice: where the system has no large pages the block still works.
    (void)madvise(block, kLargeBlockBytes, MADV_HUGEPAGE);
    return block;
}

void FreeLargeBlock(void* p) noexcept
{
    if (p) munmap(p, kLargeBlockBytes);
}

}  // namespace plat
