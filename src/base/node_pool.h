// Nodes of the game-object lists, handed out in creation order from a chain
// of blocks (base/block_chain.h). The walks over the characters and shots
// visit every node each logic sub-step; nodes spread between each object's
// other allocations leave the caches at a few thousand objects, while nodes
// side by side in the order of the walk stream through them. The lists
// themselves are unchanged, so every iterator, splice and erase rule of
// std::list still holds.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <type_traits>

#include "base/block_chain.h"

#if defined(__SANITIZE_ADDRESS__)
#define NODE_POOL_BYPASS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NODE_POOL_BYPASS 1
#endif
#endif

// The cache line of a pooled list node that holds byte `offset` of its
// object, which follows the node's two links.
constexpr size_t NodeLineOf(size_t offset) { return (2 * sizeof(void*) + offset) / 64; }

// One store per node size and alignment. A freed node is taken again first;
// when the last node goes, the store starts over at its first block, so the
// next stage's objects are laid out in their creation order again. Its state
// is trivially destructible: lists in static storage may free their nodes
// after it would otherwise have been destroyed.
template <size_t Size, size_t Align>
class cNodePool {
public:
    static_assert(Size >= sizeof(void*) && Align >= alignof(void*));
    // Every node starts a cache line, so an object's fields fall into the
    // same lines in every node and the hot ones can be kept together.
    static constexpr size_t kAlign = Align > 64 ? Align : 64;
    static constexpr size_t kNodeBytes = (Size + kAlign - 1) / kAlign * kAlign;

    static void* Take()
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        void* p;
        if (s_pFree) {
            p = s_pFree;
            s_pFree = s_pFree->pNext;
        } else {
            if (s_pCarve == s_pCarveEnd) NextBlock();
            p = s_pCarve;
            s_pCarve += kNodeBytes;
        }
        ++s_nLive;
        return p;
    }

    static void Give(void* p) noexcept
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        if (--s_nLive == 0) {
            StartOver();
            return;
        }
        auto* f = static_cast<cFree*>(p);
        f->pNext = s_pFree;
        s_pFree = f;
    }

    // For tests: nodes taken and not given back.
    static size_t Live()
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        return s_nLive;
    }

    // How many nodes the chain's block of this index holds.
    static constexpr size_t NodesInBlock(size_t index) { return cBlockChain(kAlign).Room(index) / kNodeBytes; }

private:
    struct cFree {
        cFree* pNext;
    };
    static_assert(NodesInBlock(0) >= 1);

    static void Carve(std::pair<unsigned char*, unsigned char*> room)
    {
        s_pCarve = room.first;
        s_pCarveEnd = room.first + static_cast<size_t>(room.second - room.first) / kNodeBytes * kNodeBytes;
    }

    static void NextBlock() { Carve(s_chain.Next()); }

    // Every node is free: the next stage's nodes start at the first block.
    static void StartOver() noexcept
    {
        s_pFree = nullptr;
        Carve(s_chain.StartOver());
    }

    // The lock too: a mutex with a destructor would end before such lists.
    static_assert(std::is_trivially_destructible_v<std::mutex>);
    static constinit inline std::mutex s_mutex{};
    static constinit inline cFree* s_pFree = nullptr;
    static constinit inline cBlockChain s_chain{kAlign};
    static constinit inline unsigned char* s_pCarve = nullptr;
    static constinit inline unsigned char* s_pCarveEnd = nullptr;
    static constinit inline size_t s_nLive = 0;
};

// The allocator of a list whose nodes come from the pool. Stateless, so any
// two lists of one element type splice into each other. Under the address
// sanitizer every node is its own heap allocation, so that a pointer kept to
// a removed object is still caught.
template <class T>
class cNodeAlloc {
public:
    using value_type = T;
    using is_always_equal = std::true_type;

    cNodeAlloc() = default;
    template <class U>
    cNodeAlloc(const cNodeAlloc<U>&) noexcept
    {
    }

    T* allocate(size_t n)
    {
#if !defined(NODE_POOL_BYPASS)
        if (n == 1) return static_cast<T*>(cNodePool<sizeof(T), alignof(T)>::Take());
#endif
        return std::allocator<T>().allocate(n);
    }

    void deallocate(T* p, size_t n) noexcept
    {
#if !defined(NODE_POOL_BYPASS)
        if (n == 1) {
            cNodePool<sizeof(T), alignof(T)>::Give(p);
            return;
        }
#endif
        std::allocator<T>().deallocate(p, n);
    }

    template <class U>
    friend bool operator==(const cNodeAlloc&, const cNodeAlloc<U>&) noexcept
    {
        return true;
    }
};
