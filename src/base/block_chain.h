// The blocks that a store of small objects carves in creation order, kept
// from one stage to the next. The first few are small, from the heap, so that
// a small stage takes little memory; the rest are the platform's large
// blocks, on large pages, so that a walk over a stage of thousands of objects
// does not miss the address translation on each of them.
#pragma once
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

#include "platform/large_pages.h"

class cBlockChain {
public:
    static constexpr size_t kSmallBlockBytes = size_t{256} << 10;
    // 2 MB of small blocks: a stage of a few hundred characters keeps its
    // nodes and their shots' on them.
    static constexpr size_t kSmallBlocks = 8;

    // align: that of what the store carves; each block's first bytes, up to
    // that alignment, hold its link. smallBlocks: how many small blocks come
    // before the large ones.
    explicit constexpr cBlockChain(size_t align, size_t smallBlocks = kSmallBlocks)
        : m_nAlign(align), m_nHead((sizeof(cBlock) + align - 1) / align * align), m_nSmall(smallBlocks)
    {
    }

    // The bytes a block offers after its link, by its place in the chain.
    constexpr size_t Room(size_t index) const
    {
        return (index < m_nSmall ? kSmallBlockBytes : plat::kLargeBlockBytes) - m_nHead;
    }

    // The block after the current one (kept from an earlier stage) or a new
    // one: the first and the end of its room.
    std::pair<unsigned char*, unsigned char*> Next()
    {
        cBlock* b = m_pCur ? m_pCur->pNext : m_pFirst;
        if (!b) {
            const size_t index = m_nCount++;
            const size_t bytes = Room(index) + m_nHead;
            void* p = index < m_nSmall ? ::operator new(bytes, std::align_val_t{m_nAlign}) : plat::AllocLargeBlock();
            b = ::new (p) cBlock{nullptr, bytes};
            if (m_pCur) m_pCur->pNext = b;
            else m_pFirst = b;
        }
        m_pCur = b;
        return RoomOf(b);
    }

    // Every object is gone: the blocks after the first go back; the room of
    // the first, or nothing when there is none.
    std::pair<unsigned char*, unsigned char*> StartOver() noexcept
    {
        if (!m_pFirst) return {nullptr, nullptr};
        for (cBlock* b = m_pFirst->pNext; b;) {
            cBlock* next = b->pNext;
            Free(b);
            b = next;
        }
        m_pFirst->pNext = nullptr;
        m_pCur = m_pFirst;
        m_nCount = 1;
        return RoomOf(m_pFirst);
    }

private:
    struct cBlock {
        cBlock* pNext;
        size_t nBytes;
    };
    static_assert(std::is_trivially_destructible_v<cBlock>);

    std::pair<unsigned char*, unsigned char*> RoomOf(cBlock* b) const
    {
        auto* p = reinterpret_cast<unsigned char*>(b);
        return {p + m_nHead, p + b->nBytes};
    }

    void Free(cBlock* b) const noexcept
    {
        if (b->nBytes == plat::kLargeBlockBytes) plat::FreeLargeBlock(b);
        else ::operator delete(b, std::align_val_t{m_nAlign});
    }

    size_t m_nAlign;
    size_t m_nHead;
    size_t m_nSmall;
    cBlock* m_pFirst = nullptr;
    cBlock* m_pCur = nullptr;
    size_t m_nCount = 0;
};
// Stores in static storage may be used after their destruction would run.
static_assert(std::is_trivially_destructible_v<cBlockChain>);
