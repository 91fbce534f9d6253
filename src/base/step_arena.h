// Small buffers of the per-object state that the logic step reads every
// sub-step (a character's flow instances, their command runs and work
// records), carved in creation order from a chain of blocks
// (base/block_chain.h). Left to the heap, that state lies between each
// object's other allocations on small pages: at a few thousand characters a
// step then misses the caches and the address translation for each of them.
#pragma once
#include <cstddef>
#include <memory>
#include <type_traits>

#if defined(__SANITIZE_ADDRESS__)
#define STEP_ARENA_BYPASS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define STEP_ARENA_BYPASS 1
#endif
#endif

namespace steparena {

// Buffers are sized in whole cache lines, up to kMaxBytes; larger ones go
// to the heap.
constexpr size_t kGrain = 64;
constexpr size_t kMaxBytes = 4096;

// A freed buffer of the same size class is taken again first; when the last
// buffer goes, the arena starts over at its first block, so the next stage's
// objects are laid out in their creation order again.
void* Take(size_t bytes);
void Give(void* p, size_t bytes) noexcept;
// For tests: the bytes of the buffers taken and not given back.
size_t LiveBytes();

}  // namespace steparena

// The allocator of such a buffer. Stateless: any two containers of one
// element type exchange buffers. Under the address sanitizer every buffer is
// its own heap allocation, so that overruns and stale pointers are caught.
template <class T>
class cStepAlloc {
public:
    using value_type = T;
    using is_always_equal = std::true_type;

    cStepAlloc() = default;
    template <class U>
    cStepAlloc(const cStepAlloc<U>&) noexcept
    {
    }

    T* allocate(size_t n)
    {
        if (InArena(n)) return static_cast<T*>(steparena::Take(n * sizeof(T)));
        return std::allocator<T>().allocate(n);
    }

    void deallocate(T* p, size_t n) noexcept
    {
        if (InArena(n)) steparena::Give(p, n * sizeof(T));
        else std::allocator<T>().deallocate(p, n);
    }

    template <class U>
    friend bool operator==(const cStepAlloc&, const cStepAlloc<U>&) noexcept
    {
        return true;
    }

private:
    static bool InArena([[maybe_unused]] size_t n)
    {
#if defined(STEP_ARENA_BYPASS)
        return false;
#else
        return alignof(T) <= steparena::kGrain && n <= steparena::kMaxBytes / sizeof(T);
#endif
    }
};
