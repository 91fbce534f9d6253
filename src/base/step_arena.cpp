#include "base/step_arena.h"

#include <cassert>
#include <mutex>

#include "base/block_chain.h"

namespace steparena {

namespace {

constexpr size_t kClasses = kMaxBytes / kGrain;
static_assert(kMaxBytes <= cBlockChain::kSmallBlockBytes - kGrain);

struct cFree {
    cFree* pNext;
};

size_t ClassOf(size_t bytes) { return bytes == 0 ? 0 : (bytes - 1) / kGrain; }

// Plain state, trivially destructible: containers in static storage may give
// their buffers back after this file's objects would otherwise have ended.
static_assert(std::is_trivially_destructible_v<std::mutex>);
constinit std::mutex s_mutex{};
constinit cFree* s_pFree[kClasses] = {};
// Large blocks after two small ones: a character's flow state takes about a
// third of its list node, and a stage of a few hundred characters fits them.
constinit cBlockChain s_chain{kGrain, 2};
constinit unsigned char* s_pCarve = nullptr;
constinit unsigned char* s_pCarveEnd = nullptr;
constinit size_t s_nLive = 0;

void Carve(std::pair<unsigned char*, unsigned char*> room)
{
    s_pCarve = room.first;
    s_pCarveEnd = room.second;
}

}  // namespace

void* Take(size_t bytes)
{
    assert(bytes <= kMaxBytes);
    const size_t c = ClassOf(bytes);
    const size_t size = (c + 1) * kGrain;
    std::lock_guard<std::mutex> lock(s_mutex);
    void* p;
    if (s_pFree[c]) {
        p = s_pFree[c];
        s_pFree[c] = s_pFree[c]->pNext;
    } else {
        // What is left of a block too short for the buffer stays unused.
        if (static_cast<size_t>(s_pCarveEnd - s_pCarve) < size) Carve(s_chain.Next());
        p = s_pCarve;
        s_pCarve += size;
    }
    s_nLive += size;
    return p;
}

void Give(void* p, size_t bytes) noexcept
{
    const size_t c = ClassOf(bytes);
    const size_t size = (c + 1) * kGrain;
    std::lock_guard<std::mutex> lock(s_mutex);
    s_nLive -= size;
    if (s_nLive == 0) {
        // Every buffer is free: the next stage's state starts at the first
        // block again.
        for (cFree*& f : s_pFree) f = nullptr;
        Carve(s_chain.StartOver());
        return;
    }
    auto* f = static_cast<cFree*>(p);
    f->pNext = s_pFree[c];
    s_pFree[c] = f;
}

size_t LiveBytes()
{
    std::lock_guard<std::mutex> lock(s_mutex);
    return s_nLive;
}

}  // namespace steparena
